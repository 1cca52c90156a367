#pragma once

#include "shapes/path/PathShape.h"
#include "shapes/Shape.h"
#include "geometry/XForm3d.h"

#include <QList>

#include <memory>

// One face of a model: vertex indices in order around it, and its normal.
struct ModelFace {
    QList<qint32> indices;
    Point3 normal;
    bool isTriangle() const { return indices.size() == 3; }
};

// A 3-D model placed on the workspace. Its 2-D outline is the wire frame of
// its faces projected onto the work plane (or, without asWireframe, the
// rectangle of its projected bounds). It has bounds, a layer, tabs and a 2-D
// transform like any shape, but no property rows, snapping, hit test or
// output bounds of its own.
class ModelShape : public Shape
{
public:
    ModelShape() = default;
    ~ModelShape() override;

    ShapeKind GetType() const override { return ShapeKind::Model; }
    PathShape* GetPath() override;
    bool IsClosed() override { return true; }
    Shape* Clone(CloneObserver* observer = nullptr) const override;
    void Update() override;
    void AddOutputBounds(const XForm&, Rect2&, bool&, bool, bool) override {}
    bool IntersectsRect(const Rect2&, bool) override { return false; }
    bool HitTest(const Point2&, float, Shape**, bool) override { return false; }
    void FindSnap(const Point2&, float, QList<SnapPoint>&, int) override {}
    bool IsLayerHidden() const override { return false; }
    void MarkDirty() override {}
    void ClearDirty() override {}
    bool IsVector() const override { return false; }
    bool IsFillable() override { return false; }
    void NotifyDependents() override;
    // The projection is made again under the new placement: a move invalidates.
    void worldMoved(const Point2& by) override;
    bool PropertyInfo(int, ShapePropertyInfo&) const override { return false; }
    bool GetPropertyFloat(int, float&) const override { return false; }
    bool GetPropertyInt(int, int&) const override { return false; }
    bool SetPropertyFloat(int, float) override { return false; }
    bool SetPropertyInt(int, int) override { return false; }

    void SetTransform3d(const XForm3d& xf);
    const XForm3d& Transform3d() const { return transform3d; }
    const Box3& ProjectedBox();
    void RebuildTransforms();
    void RebuildOutline();

    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    Box3 vertexBox;
    bool vertexBoxStale = true;
    Point3 centre;
    bool centringStale = true;
    bool asWireframe = true;
    float ppmm = 4.0f; // kept and saved with the model
    QList<Point3> vertices;
    QList<ModelFace> faces;
    XForm3d centring;
    XForm3d transform3d;
    XForm3d combined;
    bool combinedStale = true;
    Box3 projectedBox;
    bool projectedBoxStale = true;
    std::unique_ptr<PathShape> outline;
};
