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
    // The least and greatest coordinates of the samples under the transform
    // and half size they were found for. Bounds grown over a drawing soon
    // hold most of its ellipses: a job measures every shape's output bounds
    // two or three times, and an ellipse that lies within them adds nothing,
    // which its span tells without mapping the 516 points again.
    struct SampleSpan {
        XForm m;
        Point2 half;
        Point2 low;
        Point2 high;
        bool known = false; // no transform yet, or a sample was not a number
        bool holds(const XForm& under, const Point2& halfSize) const;
    };
    // Grows box over the 4 x 129 points on the outline that bound it tightly,
    // under m, and notes their span.
    void includeSamples(const XForm& m, Rect2& box);

    SampleSpan span;
};
