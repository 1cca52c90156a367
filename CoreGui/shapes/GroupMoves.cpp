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

// Walks the shapes below the group (groups included) until test fails.
template <typename F>
bool allBelow(const GroupShape& group, F test)
{
    for (MinNode* n = group.children.head; n; n = n->next) {
        prefetchNext(n);
        const Shape* s = static_cast<const Shape*>(n);
        if (!test(*s))
            return false;
        if (s->GetType() == ShapeKind::Group && !allBelow(*static_cast<const GroupShape*>(s), test))
            return false;
    }
    return true;
}

} // namespace

bool GroupMoves::canDefer(const GroupShape& group)
{
    if (known == Known::Nothing)
        known = learn(group) ? Known::Deferrable : Known::NotDeferrable;
    return known == Known::Deferrable;
}

bool GroupMoves::learn(const GroupShape& group)
{
    layers.clear();
    return allBelow(group, [this](const Shape& s) {
        if (!onlyShiftedByMoves(s))
            return false;
        // A group marks its layer through the shapes below it.
        if (s.GetType() != ShapeKind::Group && s.cutSetting
            && std::find(layers.rbegin(), layers.rend(), s.cutSetting) == layers.rend())
            layers.push_back(s.cutSetting);
        return true;
    });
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
        for (const Point2& by : moves)
            c->shiftWorldRects(by);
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
