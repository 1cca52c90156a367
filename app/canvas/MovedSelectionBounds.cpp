#include "canvas/MovedSelectionBounds.h"

#include "shapes/Shape.h"
#include "undo/UndoTransformRule.h"

namespace {

void include(std::optional<Rect2>& into, const Rect2& r)
{
    if (into)
        into->unite(r);
    else
        into = r;
}

} // namespace

void MovedSelectionBounds::begin(const QList<Shape*>& shapes)
{
    clear();
    measured = shapes;
    known = true;
    for (Shape* s : shapes) {
        if (!s)
            continue;
        if (s->parent) {
            clear();
            return;
        }
        // The move's own rule for the shapes it leaves where they are.
        include(transformPassesOver(s) ? staying : following, s->Bounds());
    }
}

void MovedSelectionBounds::clear()
{
    measured.clear();
    known = false;
    following.reset();
    staying.reset();
    offset = Point2();
}

std::optional<Rect2> MovedSelectionBounds::bounds() const
{
    if (!known)
        return std::nullopt;
    std::optional<Rect2> out = staying;
    if (following) {
        Rect2 moved = *following;
        moved.x += offset.x;
        moved.y += offset.y;
        include(out, moved);
    }
    return out;
}
