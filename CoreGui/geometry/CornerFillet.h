#pragma once

#include "geometry/Point2.h"

#include <QList>

// The arc that rounds the corner between two straight edges, the edge coming
// in from `before` and the one leaving towards `after`. The arc touches both
// edges and runs from the touching point on the incoming edge to the one on
// the outgoing edge, as cubic Bezier pieces of at most a quarter turn (four
// points each, appended to `arc`). False, with nothing appended, when an edge
// has no length, the edges run on in one line, or the radius is not positive
// or needs more of an edge than the edge has.
bool cornerFilletArc(const Point2& before, const Point2& corner, const Point2& after, float radius,
                     QList<Point2>& arc);
