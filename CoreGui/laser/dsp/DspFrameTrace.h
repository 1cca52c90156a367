#pragma once

#include "geometry/Point2.h"

#include <QList>

// The corners a traced frame visits: the outline moved by `offset`, starting
// at the corner nearest the head (the first of equally near ones) and round
// to that corner again.
QList<Point2> frameTrace(const QList<Point2>& outline, const Point2& offset, const Point2& head);
