#pragma once

#include <QList>

class Shape;

// Depth-first walk over a shape list and, on request, the children of every
// group in it, without recursion: a group is visited before its children.
//
//   for (ShapeListIterator it(first); it.current; it.next(true)) visit(it.current);
class ShapeListIterator
{
public:
    explicit ShapeListIterator(Shape* first) : current(first) {}

    // Steps to the next shape; false when the walk is over.
    bool next(bool enterGroups);

    Shape* current; // none once the walk is over

private:
    QList<Shape*> resume; // for each entered group, the shape after it
};
