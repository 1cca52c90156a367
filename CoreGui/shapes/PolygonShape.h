#pragma once

#include "shapes/OutlineShape.h"

// A regular polygon whose corners lie on the ellipse of radii halfSize; an
// edge is centred on each y half-axis for an even number of sides.
class PolygonShape : public OutlineShape
{
public:
    PolygonShape() = default;
    ShapeKind GetType() const override { return ShapeKind::Polygon; }
    Shape* Clone(CloneObserver* observer = nullptr) const override;
    void Update() override;
    void AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                         bool ignoreFrameFlag) override;
    int PropertyCount() const override { return 6; }

    qint32 sides = 6;

protected:
    void appendOutline(QList<PathVert>& verts, QList<PathPrim>& prims) const override;
    void afterOutline() override;
    const char* rowContext() const override { return "PolygonShape"; }
    bool kindRowInfo(int row, ShapePropertyInfo& info) const override;
    bool kindInt(int row, int& value) const override;
    bool setKindInt(int row, int value) override;

private:
    Point2 corner(int i) const;
};
