#pragma once

#include "shapes/PooledList.h"

#include <QList>

class Shape;
class ShapeList;

// Appends to out the shapes that shape stands for: nothing when it is
// excluded, a group's leaves (with descendGroups; nothing otherwise), a
// virtual array's real copies (their leaves), otherwise the shape itself.
// The copies made for arrays go into madeCopies, which must be an owning
// list, so the caller frees them with it; out only borrows its entries.
void collectLeafShapes(QList<Shape*>& out, Shape* shape, const QList<Shape*>& exclusions, bool descendGroups,
                       ShapeList& madeCopies);

// Appends every vertex of source to the end of target, in order.
void appendVertices(PooledVertList& target, const PooledVertList& source);
