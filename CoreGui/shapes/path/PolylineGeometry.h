#pragma once

#include "shapes/path/PathGeometry.h"

// Corner vertices at the points joined by lines in order; closed adds the
// line from the last point back to the first.
PathGeometry polylineGeometry(const QList<Point2>& points, bool closed);
