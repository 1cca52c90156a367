#pragma once

class PathShape;

// Smooths a line-only path by a moving average of eight samples spaced
// window / 8 along it. The window is `distance`, or a third of the path's
// length when that is shorter. An open path keeps its exact end points; a
// closed one is averaged across its start, so no seam remains. Paths of
// 0.01 mm or less, and results of two points or fewer, stay as they are.
// Returns whether the path changed.
bool smoothPath(PathShape& path, float distance);
