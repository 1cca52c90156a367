#pragma once

#include "geometry/Rect2.h"

#include <QList>

// Splits boxes into clusters that overlap, directly or through other
// members. Boxes that only touch along an edge or at a corner stay apart
// (neighbouring letters of a text, parts nested edge to edge); a box of zero
// width or height (a straight line) joins the boxes it lies in or crosses.
// Clusters come in the order of their first member, members in input order.
QList<QList<int>> overlapClusters(const QList<Rect2>& boxes);
