#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QList>

#include <optional>

class Shape;

// The bounds of shapes that a move drag places, known at every step without
// a walk over them: those the move takes along (their bounds when the drag
// began, shifted by its offset) with those it leaves alone (locked shapes,
// texts placed by their paths). Known only for top-level shapes, whose
// offset is the world's; for others the caller walks the shapes.
class MovedSelectionBounds
{
public:
    // Walks the shapes once, as they stand before the move.
    void begin(const QList<Shape*>& shapes);
    // Whether it was begun on this list (the same list, not only the same shapes).
    bool measures(const QList<Shape*>& shapes) const
    {
        return shapes.constData() == measured.constData() && shapes.size() == measured.size();
    }
    void clear();
    void setOffset(const Point2& to) { offset = to; }
    // The bounds with the shapes moved by the offset; none when unknown.
    std::optional<Rect2> bounds() const;

private:
    QList<Shape*> measured; // shares its items with the list it was begun on
    bool known = false;
    std::optional<Rect2> following;
    std::optional<Rect2> staying;
    Point2 offset;
};
