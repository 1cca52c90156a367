#pragma once

#include "shapes/ParametricShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/Shape.h"

#include <memory>

// What the parametric kinds (rectangle, ellipse, polygon, star, dual star)
// share: a half size, an outline path rebuilt from the kind's numbers when a
// property changes (never for a move), the Width and Height rows and the
// snapping steps around the kind's key points. The shape is centred on its
// local origin; placement, rotation and scaling live in the transform.
class OutlineShape : public Shape, public ParametricShape
{
public:
    // The Bezier quarter circle, computed in single precision.
    static const float kappa;

    ~OutlineShape() override;

    Point2 GetSize() const override { return halfSize; }
    void SetSize(const Point2& size) override { halfSize = size; }
    bool IsSizeBased() const override { return true; }

    PathShape* GetPath() override;
    bool IsClosed() override { return true; }
    bool IsFillable() override { return true; }
    void FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options) override;
    void NotifyDependents() override;

    bool PropertyInfo(int row, ShapePropertyInfo& info) const override;
    bool GetPropertyFloat(int row, float& value) const override;
    bool GetPropertyInt(int row, int& value) const override;
    bool SetPropertyFloat(int row, float value) override;
    bool SetPropertyInt(int row, int value) override;

    // Rebuilds the outline from the kind's numbers.
    void BuildOutline();

    Point2 halfSize;
    std::unique_ptr<PathShape> outline;

protected:
    OutlineShape() = default;
    // The kind's vertices and primitives, appended to empty lists.
    virtual void appendOutline(QList<PathVert>& verts, QList<PathPrim>& prims) const = 0;
    // Kind-specific tail of BuildOutline.
    virtual void afterOutline() {}
    // Translation context of the kind's row names.
    virtual const char* rowContext() const = 0;
    // The kind's rows from 5 on: name and overrides over the Length defaults.
    virtual bool kindRowInfo(int, ShapePropertyInfo&) const { return false; }
    virtual bool kindFloat(int, float&) const { return false; }
    virtual bool kindInt(int, int&) const { return false; }
    virtual bool setKindFloat(int, float) { return false; }
    virtual bool setKindInt(int, int) { return false; }
    // Corners (kind 2) and edge midpoints (kind 7) offered to snapping.
    virtual void keyPoints(const XForm& world, QList<SnapPoint>& points, int options);
    // Whether nearest-point snapping follows the curves (else the chords).
    virtual bool snapsAlongCurves() const { return false; }

    // Copies the base, the half size and the outline into a new shape of the kind.
    void copyInto(OutlineShape& copy) const;
    // Whether the layer lets the shape count for the job frame.
    bool countsForOutput(bool ignoreOutputFlag, bool ignoreFrameFlag) const;
    static void grow(Rect2& acc, bool& started, const Point2& p);
    // Output bounds of the kinds that start at their centre: the layer check,
    // then the centre and the kind's points under world * extra.
    template <typename EachPoint>
    void addCentredOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                                bool ignoreFrameFlag, EachPoint eachPoint) const
    {
        if (!countsForOutput(ignoreOutputFlag, ignoreFrameFlag))
            return;
        const XForm m = GetWorldTransform() * extra;
        if (!started)
            grow(acc, started, m.map({0.0f, 0.0f}));
        eachPoint(m, [&](const Point2& p) { acc.include(p); });
    }

private:
    // Ends every accepted row change; rows from 3 on give the outline the
    // current transform first.
    void afterRowChange(int row);
};
