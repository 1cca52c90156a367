#pragma once

#include "shapes/path/PathGeometry.h"

#include <QList>

namespace pathops {

// Cleans a flattened path: drops primitives no longer than minLength
// (reconnecting their neighbours), compacts the vertices, then merges
// neighbours whose shared vertex lies on the chord between their outer
// vertices. The start-point vertex is never dropped or merged away. A
// companion list of one int per primitive follows the primitives. Returns true
// when a primitive was removed or the vertex count changed.
bool reduceLineSegments(PathGeometry& g, float minLength, QList<int>* companion = nullptr);
// False only when reduceLineSegments would return false on g (it may still
// return false when this is true). Reads g without copying or detaching it.
bool mayReduceLineSegments(const PathGeometry& g, float minLength);

} // namespace pathops
