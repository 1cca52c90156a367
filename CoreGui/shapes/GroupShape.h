#pragma once

#include "shapes/GroupMoves.h"
#include "shapes/Shape.h"

// A shape that holds other shapes: the user's groups, an import's result and
// the temporary groups of output conversion. It owns its children, places
// them (a child's world transform is its own composed with the group's) and
// answers the shape operations by combining its children's answers.
class GroupShape : public Shape
{
public:
    GroupShape() = default;

    ShapeKind GetType() const override { return ShapeKind::Group; }
    PathShape* GetPath() override { return nullptr; }
    // All children closed (also when there are none). Cached.
    bool IsClosed() override;
    Shape* Clone(CloneObserver* observer = nullptr) const override;
    void Update() override;
    void AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                         bool ignoreFrameFlag) override;
    bool IntersectsRect(const Rect2& rect, bool includeHidden) override;
    bool HitTest(const Point2& pt, float tolerance, Shape** hit, bool includeHidden) override;
    void FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options) override;
    bool IsLayerHidden() const override;
    bool IsLayerOutput() const override;
    // Every shape below rebuilds its caches under the new placement.
    void OnChanged() override;
    // After a change of the group's own transform alone: as invalidate, but
    // the shapes below whose outline lies in their own coordinates (paths,
    // the basic kinds, texts and images that use no other shape) keep it;
    // only their world rectangles go stale. An import's finished group takes
    // its mirror so, and its texts are not laid out a second time.
    void placementChanged();
    // Every shape below moves with it; where GroupMoves lets it, only when
    // a shape below is next read or changed.
    void worldMoved(const Point2& by) override;
    // Mark (clear) the tab state of the descendants on this group's layer.
    void MarkDirty() override;
    void ClearDirty() override;
    bool IsFillable() override;
    void AdvanceSerials(int n) override;

    // Links child after the given node (none: at the head) and becomes its parent.
    void InsertChild(Shape* child, Shape* after, bool notify);
    void AddChild(Shape* child, bool notify);
    // Unlinks child without deleting it; the caller owns it again.
    void RemoveChild(Shape* child, bool notify);
    // Every non-group shape below, depth first in child order; not owned.
    QList<Shape*> FlattenChildren() const;
    // Direct children, plus everything below each child group.
    int TotalShapeCount() const;
    bool ContainsDescendant(const Shape* shape) const;
    // Re-links the direct children so that each follows the one whose centre
    // is nearest, starting from the bounds corner the sides choose (right when
    // xSide > 0, top when ySide > 0). Geometry does not change.
    void OrderChildrenNearestFirst(float xSide, float ySide);

    // Hands the moves this group and the groups above it kept on to the
    // shapes below; forgetting also makes each learn its shapes again.
    void settleMoves(bool forget);

    MinList children{true}; // drawing order, head first; owned

protected:
    const MinList* childShapes() const override { return &children; }

private:
    friend class GroupMoves;
    GroupMoves moves;
    bool keepMemberOutlines = false; // while placementChanged runs
};

// Converts a shape into new line-only path shapes in world * extra
// coordinates: a group becomes a temporary group (OutputCopy) of its
// converted children, a virtual array a temporary group of its converted
// copies; any other shape its flattened path. Owned by the caller; none for
// a shape without an outline.
Shape* makePathCopy(Shape* shape, float tolerance, const XForm& extra = XForm::identity);
