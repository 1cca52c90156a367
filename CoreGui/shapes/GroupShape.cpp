#include "shapes/GroupShape.h"

#include "shapes/ArrayShape.h"
#include "shapes/path/PathShape.h"

#include <QList>

namespace {

Shape* shapeOf(MinNode* node)
{
    return static_cast<Shape*>(node);
}

// Calls f for each direct child in order.
template <typename F>
void forEachChild(const MinList& children, F f)
{
    for (MinNode* n = children.head; n; n = n->next) {
        prefetchNext(n);
        f(shapeOf(n));
    }
}

template <typename F>
bool allChildren(const MinList& children, F test)
{
    for (MinNode* n = children.head; n; n = n->next) {
        if (!test(shapeOf(n)))
            return false;
    }
    return true;
}

// An outline that a placement above the shape leaves as it is: one made of
// the shape's own properties alone, not of another shape's place (a text on
// a path, a cropped image) nor of the placement itself (a model's view).
bool outlineInOwnCoordinates(const Shape& s)
{
    const ShapeKind kind = s.GetType();
    if (kind == ShapeKind::Text || kind == ShapeKind::Bitmap)
        return !s.AttachedShape();
    return s.IsBasicKind();
}

Point2 centreOf(const Rect2& r)
{
    return {r.x + 0.5f * r.w, r.y + 0.5f * r.h};
}

// Walks the children on the layer of a group: child groups with the same
// layer, other children only when they are on it.
template <typename F>
void forEachOnLayer(const MinList& children, const CutSetting* layer, F f)
{
    forEachChild(children, [&](Shape* c) {
        if (c->GetType() == ShapeKind::Group)
            forEachOnLayer(static_cast<GroupShape*>(c)->children, layer, f);
        else if (c->cutSetting == layer)
            f(c);
    });
}

} // namespace

bool GroupShape::IsClosed()
{
    if (cacheFlags & ClosedStale) {
        const bool closed = allChildren(children, [](Shape* c) { return c->IsClosed(); });
        cacheFlags = quint8((cacheFlags & ~(ClosedValue | ClosedStale)) | (closed ? ClosedValue : 0));
    }
    return cacheFlags & ClosedValue;
}

Shape* GroupShape::Clone(CloneObserver* observer) const
{
    auto* copy = new GroupShape;
    copy->CopyBase(*this);
    copy->stateFlags &= quint8(~Selected);
    forEachChild(children, [&](Shape* c) { copy->AddChild(c->Clone(observer), true); });
    if (observer)
        observer->cloned(copy, this);
    return copy;
}

// Children's rectangles are already in world coordinates. The walk also
// learns whether the group's moves can wait, when nothing is known.
void GroupShape::Update()
{
    bounds = Rect2();
    if (!children.head)
        return;
    Shape* first = shapeOf(children.head);
    first->updateBounds();
    bounds = first->bounds;
    controlBounds = first->controlBounds;
    const auto unite = [this](Shape* c) {
        c->updateBounds();
        bounds.unite(c->bounds);
        controlBounds.unite(c->controlBounds);
    };
    if (!moves.unknown()) {
        forEachChild(children, unite);
        return;
    }
    GroupMoves::Learning learning;
    forEachChild(children, [&](Shape* c) {
        unite(c);
        learning.take(*c);
    });
    moves.learnt(std::move(learning));
}

void GroupShape::AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                                 bool ignoreFrameFlag)
{
    forEachChild(children,
                 [&](Shape* c) { c->AddOutputBounds(extra, acc, started, ignoreOutputFlag, ignoreFrameFlag); });
}

// Whole subtrees are rejected by their cached bounds before any exact test.
bool GroupShape::IntersectsRect(const Rect2& rect, bool includeHidden)
{
    if (!Bounds().intersects(rect))
        return false;
    return !allChildren(children, [&](Shape* c) {
        return !(c->Bounds().intersects(rect) && c->IntersectsRect(rect, includeHidden));
    });
}

bool GroupShape::HitTest(const Point2& pt, float tolerance, Shape** hit, bool includeHidden)
{
    if (!Bounds().contains(pt, tolerance))
        return false;
    return !allChildren(children, [&](Shape* c) {
        return !(c->Bounds().contains(pt, tolerance) && c->HitTest(pt, tolerance, hit, includeHidden));
    });
}

void GroupShape::FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options)
{
    if (((options & SnapPoint::SkipLocked) && (stateFlags & Locked)) || (options & SnapPoint::NotInsideGroups))
        return;
    if (!ControlBounds().contains(pt, radius))
        return;
    forEachChild(children, [&](Shape* c) {
        if (c->ControlBounds().contains(pt, radius))
            c->FindSnap(pt, radius, snaps, options);
    });
}

bool GroupShape::IsLayerHidden() const
{
    return allChildren(children, [](Shape* c) { return c->IsLayerHidden(); });
}

bool GroupShape::IsLayerOutput() const
{
    return !allChildren(children, [](Shape* c) { return !c->IsLayerOutput(); });
}

void GroupShape::OnChanged()
{
    const bool keep = keepMemberOutlines;
    forEachChild(children, [keep](Shape* c) {
        if (keep && c->GetType() == ShapeKind::Group) {
            static_cast<GroupShape*>(c)->placementChanged();
            return;
        }
        c->invalidate();
        if (!keep || !outlineInOwnCoordinates(*c))
            c->invalidateOwner();
    });
}

void GroupShape::placementChanged()
{
    keepMemberOutlines = true;
    invalidate();
    keepMemberOutlines = false;
}

void GroupShape::worldMoved(const Point2& by)
{
    if (moves.deferrable()) {
        // Shape::worldMoved on the group itself: its MarkDirty marks only
        // the shapes below, which the kept move does.
        shiftWorldRects(by);
        moves.defer(by);
        NotifyDependents();
        return;
    }
    if (moves.pending())
        moves.handOn(*this);
    Shape::worldMoved(by);
    if (!moves.unknown()) {
        forEachChild(children, [&by](Shape* c) { c->worldMoved(by); });
        return;
    }
    GroupMoves::Learning learning;
    forEachChild(children, [&](Shape* c) {
        c->worldMoved(by);
        learning.take(*c);
    });
    moves.learnt(std::move(learning));
}

void GroupShape::settleMoves(bool forget)
{
    if (parent)
        parent->settleMoves(forget);
    if (forget)
        moves.forget();
    if (moves.pending())
        moves.handOn(*this);
}

void GroupShape::MarkDirty()
{
    if (cutSetting)
        forEachOnLayer(children, cutSetting, [](Shape* c) { c->MarkDirty(); });
}

void GroupShape::ClearDirty()
{
    if (cutSetting)
        forEachOnLayer(children, cutSetting, [](Shape* c) { c->ClearDirty(); });
}

bool GroupShape::IsFillable()
{
    return allChildren(children, [](Shape* c) { return c->IsFillable(); });
}

void GroupShape::AdvanceSerials(int n)
{
    forEachChild(children, [n](Shape* c) { c->AdvanceSerials(n); });
}

void GroupShape::InsertChild(Shape* child, Shape* after, bool notify)
{
    settleMoves(true); // the moves kept so far are not the new child's
    children.insertAfter(after, child);
    child->parent = this;
    if (notify)
        invalidate();
}

void GroupShape::AddChild(Shape* child, bool notify)
{
    InsertChild(child, shapeOf(children.tail), notify);
}

void GroupShape::RemoveChild(Shape* child, bool notify)
{
    settleMoves(true);
    children.remove(child);
    child->parent = nullptr;
    child->invalidate(); // stale under its old placement
    if (notify)
        invalidate();
}

QList<Shape*> GroupShape::FlattenChildren() const
{
    QList<Shape*> out;
    forEachChild(children, [&](Shape* c) {
        if (c->GetType() == ShapeKind::Group)
            out.append(static_cast<GroupShape*>(c)->FlattenChildren());
        else
            out.append(c);
    });
    return out;
}

int GroupShape::TotalShapeCount() const
{
    int n = int(children.count);
    forEachChild(children, [&](Shape* c) {
        if (c->GetType() == ShapeKind::Group)
            n += static_cast<GroupShape*>(c)->TotalShapeCount();
    });
    return n;
}

bool GroupShape::ContainsDescendant(const Shape* shape) const
{
    return !allChildren(children, [&](Shape* c) {
        return c != shape
            && !(c->GetType() == ShapeKind::Group && static_cast<GroupShape*>(c)->ContainsDescendant(shape));
    });
}

void GroupShape::OrderChildrenNearestFirst(float xSide, float ySide)
{
    settleMoves(false); // before the children leave the list
    const Rect2 b = Bounds();
    QList<Shape*> work;
    while (children.head)
        work.append(shapeOf(children.remove(children.head)));
    Point2 current(xSide > 0 ? b.x + b.w : b.x, ySide > 0 ? b.y + b.h : b.y);
    while (!work.isEmpty()) {
        qsizetype best = 0;
        float bestDistance = 1e26f;
        Point2 bestCentre;
        for (qsizetype i = 0; i < work.size(); ++i) {
            const Point2 c = centreOf(work[i]->Bounds());
            const float d = (c - current).length();
            if (i == 0 || d < bestDistance) { // the earlier child wins a tie
                best = i;
                bestDistance = d;
                bestCentre = c;
            }
        }
        Shape* chosen = work.takeAt(best);
        children.insertAfter(children.tail, chosen);
        chosen->parent = this;
        current = bestCentre;
    }
}

namespace {

// The temporary group of a conversion; its children already carry the
// world placement, so it keeps the identity transform.
GroupShape* newOutputGroup(const Shape& source)
{
    auto* g = new GroupShape;
    g->sourceGroup = source.parent;
    g->countFlags |= Shape::OutputCopy;
    return g;
}

void addConverted(GroupShape* g, Shape* child, float tolerance, const XForm& extra)
{
    if (Shape* converted = makePathCopy(child, tolerance, extra))
        g->AddChild(converted, true);
}

} // namespace

Shape* makePathCopy(Shape* shape, float tolerance, const XForm& extra)
{
    switch (shape->GetType()) {
    case ShapeKind::Group: {
        GroupShape* g = newOutputGroup(*shape);
        forEachChild(static_cast<GroupShape*>(shape)->children,
                     [&](Shape* c) { addConverted(g, c, tolerance, extra); });
        return g;
    }
    case ShapeKind::VirtualArray: {
        // The copies only: the sources are converted where they stand.
        GroupShape* g = newOutputGroup(*shape);
        for (Shape* copy : static_cast<ArrayShape*>(shape)->MakeCopies()) {
            addConverted(g, copy, tolerance, extra);
            delete copy;
        }
        return g;
    }
    default:
        return shape->ToFlattenedPath(tolerance, extra);
    }
}
