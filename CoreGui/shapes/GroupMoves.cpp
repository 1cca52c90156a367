#include "shapes/GroupMoves.h"

#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"

#include <algorithm>

namespace {

// A shape that a move of a group above it only shifts and marks: nothing
// outside it hears of the move but its layer.
bool onlyShiftedByMoves(const Shape& s)
{
    if (s.arrayUser || ((s.stateFlags & Shape::Attached) && s.attachedOwner))
        return false;
    return s.GetType() == ShapeKind::Group || s.IsBasicKind();
}

} // namespace

void GroupMoves::Learning::addLayer(CutSetting* layer)
{
    // Neighbours mostly share a layer: the last one is looked at first.
    if (layer && std::find(layers.rbegin(), layers.rend(), layer) == layers.rend())
        layers.push_back(layer);
}

void GroupMoves::Learning::take(const Shape& child)
{
    if (!deferrable)
        return;
    if (!onlyShiftedByMoves(child)) {
        deferrable = false;
        return;
    }
    if (child.GetType() != ShapeKind::Group) {
        addLayer(child.cutSetting);
        return;
    }
    // A group marks its layer through the shapes below it.
    const GroupMoves& below = static_cast<const GroupShape&>(child).moves;
    if (below.unknown()) {
        complete = false;
        return;
    }
    if (!below.deferrable()) {
        deferrable = false;
        return;
    }
    for (CutSetting* layer : below.layers)
        addLayer(layer);
}

void GroupMoves::learnt(Learning&& learning)
{
    if (learning.deferrable && !learning.complete)
        return;
    known = learning.deferrable ? Known::Deferrable : Known::NotDeferrable;
    layers = std::move(learning.layers);
}

void GroupMoves::defer(const Point2& by)
{
    for (CutSetting* layer : layers)
        layer->changed = true;
    moves.push_back(by);
}

// Each child takes every move in order, so that its rectangles add up exactly
// as they would have step by step.
void GroupMoves::handOn(GroupShape& group)
{
    for (MinNode* n = group.children.head; n; n = n->next) {
        prefetchNext(n);
        Shape* c = static_cast<Shape*>(n);
        c->shiftWorldRects(moves);
        if (c->GetType() == ShapeKind::Group) {
            GroupMoves& below = static_cast<GroupShape*>(c)->moves;
            below.moves.insert(below.moves.end(), moves.begin(), moves.end());
        } else {
            c->stateFlags |= Shape::TabsStale;
            c->NotifyDependents();
        }
    }
    moves.clear();
}
