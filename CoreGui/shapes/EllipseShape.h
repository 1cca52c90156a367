#pragma once

#include "shapes/OutlineShape.h"

// An ellipse of radii halfSize: four smooth quarter-circle Beziers.
class EllipseShape : public OutlineShape
{
public:
    EllipseShape() = default;
    ShapeKind GetType() const override { return ShapeKind::Ellipse; }
    Shape* Clone(CloneObserver* observer = nullptr) const override;
    void Update() override;
    void AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                         bool ignoreFrameFlag) override;
    int PropertyCount() const override { return 5; }

    // Equal radii under the shape's own transform without non-uniform scale,
    // shear or mirroring.
    bool IsCircle() const;

protected:
    void appendOutline(QList<PathVert>& verts, QList<PathPrim>& prims) const override;
    const char* rowContext() const override { return "EllipseShape"; }
    void keyPoints(const XForm& world, QList<SnapPoint>& points, int options) override;
    bool snapsAlongCurves() const override { return true; }

private:
    // The 4 x 129 points on the outline that bound it tightly, under m.
    template <typename F>
    void forEachSample(const XForm& m, F f) const;
};
