#pragma once

#include "shapes/OutlineShape.h"

// A star of `points` tips on the ellipse of radii halfSize, its inner
// vertices at `ratio` of that; a non-zero bulge curves the edges.
class StarShape : public OutlineShape
{
public:
    StarShape() = default;
    ShapeKind GetType() const override { return ShapeKind::Star; }
    Shape* Clone(CloneObserver* observer = nullptr) const override;
    void Update() override;
    void AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                         bool ignoreFrameFlag) override;
    int PropertyCount() const override { return 8; }

    float ratio = 0.4f;
    float bulge = 0.0f;
    qint32 points = 5;

protected:
    void appendOutline(QList<PathVert>& verts, QList<PathPrim>& prims) const override;
    void afterOutline() override;
    const char* rowContext() const override { return "StarShape"; }
    bool kindRowInfo(int row, ShapePropertyInfo& info) const override;
    bool kindFloat(int row, float& value) const override;
    bool kindInt(int row, int& value) const override;
    bool setKindFloat(int row, float value) override;
    bool setKindInt(int row, int value) override;

    // Vertices around the outline, and the radius factor of vertex i.
    virtual int vertexCount() const { return 2 * points; }
    virtual float radiusFactor(int i) const { return i % 2 == 0 ? 1.0f : ratio; }
    void copyStar(StarShape& copy) const;
};

// A star with secondary tips at `ratio2` of the main tips' radius between them.
class DualStarShape : public StarShape
{
public:
    DualStarShape() = default;
    ShapeKind GetType() const override { return ShapeKind::DualStar; }
    Shape* Clone(CloneObserver* observer = nullptr) const override;
    int PropertyCount() const override { return 9; }

    float ratio2 = 0.7f;

protected:
    const char* rowContext() const override { return "DualStarShape"; }
    bool kindRowInfo(int row, ShapePropertyInfo& info) const override;
    bool kindFloat(int row, float& value) const override;
    bool setKindFloat(int row, float value) override;
    int vertexCount() const override { return 4 * points; }
    float radiusFactor(int i) const override;
};
