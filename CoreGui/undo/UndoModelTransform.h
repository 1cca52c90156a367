#pragma once

#include "undo/UndoNode.h"
#include "geometry/XForm3d.h"

class ModelShape;

// Rotates (angles in degrees about x, then y, then z) or scales (factors
// along the axes) a 3-D model; undo sets the 3-D transform it had.
class UndoModelTransform : public UndoNode
{
public:
    void undo() override;
    void redo() override;

protected:
    enum class Kind { Rotate, Scale };
    UndoModelTransform(ModelShape* model, const Point3& vector, Kind kind);

private:
    ModelShape* model;
    Point3 vector;
    XForm3d savedTransform;
    Kind kind;
};

class UndoRotateModel : public UndoModelTransform
{
public:
    UndoRotateModel(ModelShape* model, const Point3& degrees) : UndoModelTransform(model, degrees, Kind::Rotate) {}
    QString name() const override { return QStringLiteral("Rotate Model"); }
};

class UndoScaleModel : public UndoModelTransform
{
public:
    UndoScaleModel(ModelShape* model, const Point3& factors) : UndoModelTransform(model, factors, Kind::Scale) {}
    QString name() const override { return QStringLiteral("Scale Model"); }
};
