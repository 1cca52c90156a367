#pragma once

#include "undo/UndoNode.h"

class OutlineShape;
class ProjectDocument;
struct LayerRecord;
struct Point2;

// Adds one parametric shape that a drawing tool has dragged out: centred on
// the given point with the given full size, on the vector layer of the palette
// record's index. Polygons and stars are flipped in y (in x too, and not in y,
// as the current device mirrors), so that they point up on the machine. The
// shape is made once and the same object comes back on every redo; the
// command owns it while it is out of the document.
class UndoCreateShape : public UndoNode
{
public:
    ~UndoCreateShape() override;

    void undo() override;
    void redo() override;

    OutlineShape* shape() const { return created; }

protected:
    UndoCreateShape(ProjectDocument* document, OutlineShape* shape, const Point2& center, const Point2& size,
                    const LayerRecord& layer, bool pointsUp);
    // Builds the outline from the kind's numbers (set by the subclass) and adds the shape.
    void apply();

private:
    ProjectDocument* document;
    OutlineShape* created;
    bool ownsShape = true;
};

class UndoCreateRect : public UndoCreateShape
{
public:
    UndoCreateRect(ProjectDocument* document, const Point2& center, const Point2& size, const LayerRecord& layer,
                   float cornerRadius);
    QString name() const override { return QStringLiteral("Create Rect"); }
};

class UndoCreateEllipse : public UndoCreateShape
{
public:
    UndoCreateEllipse(ProjectDocument* document, const Point2& center, const Point2& size, const LayerRecord& layer);
    QString name() const override { return QStringLiteral("Create Ellipse"); }
};

class UndoCreatePolygon : public UndoCreateShape
{
public:
    UndoCreatePolygon(ProjectDocument* document, const Point2& center, const Point2& size, const LayerRecord& layer,
                      qint32 sides);
    QString name() const override { return QStringLiteral("Create Polygon"); }
};

class UndoCreateStar : public UndoCreateShape
{
public:
    UndoCreateStar(ProjectDocument* document, const Point2& center, const Point2& size, const LayerRecord& layer,
                   int points, float ratio, float bulge);
    QString name() const override { return QStringLiteral("Create Star"); }
};

class UndoCreateDualStar : public UndoCreateShape
{
public:
    UndoCreateDualStar(ProjectDocument* document, const Point2& center, const Point2& size, const LayerRecord& layer,
                       int points, float ratio, float ratio2, float bulge);
    QString name() const override { return QStringLiteral("Create Star"); }
};
