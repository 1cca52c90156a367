#pragma once

#include "shapes/OutlineShape.h"

// A rectangle of half size (w, h) with optional corners: a positive radius
// rounds them outwards, a negative one cuts concave quarter circles.
class RectShape : public OutlineShape
{
public:
    RectShape() = default;
    ShapeKind GetType() const override { return ShapeKind::Rect; }
    Shape* Clone(CloneObserver* observer = nullptr) const override;
    void Update() override;
    void AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                         bool ignoreFrameFlag) override;
    int PropertyCount() const override { return 6; }

    float cornerRadius = 0.0f;

protected:
    void appendOutline(QList<PathVert>& verts, QList<PathPrim>& prims) const override;
    void afterOutline() override;
    const char* rowContext() const override { return "RectangleShape"; }
    bool kindRowInfo(int row, ShapePropertyInfo& info) const override;
    bool kindFloat(int row, float& value) const override;
    bool setKindFloat(int row, float value) override;
    void keyPoints(const XForm& world, QList<SnapPoint>& points, int options) override;
    bool snapsAlongCurves() const override { return true; }

private:
    std::array<Point2, 4> corners() const;
};
