#pragma once

#include <functional>

class CutBuilder;
class JobSettings;
class PathShape;
class Shape;

// The output path a shape of the cut plan is, or null for another kind.
PathShape* galvoOutputPath(Shape* shape);

// The paths a galvo job writes, in order: from the resumed path on, each that
// is a path with primitives, vertices and a layer (another kind of shape is
// passed over with a debug line). `write` gets the path and its index.
void forEachGalvoOutputPath(CutBuilder& cuts, const JobSettings& job,
                            const std::function<void(PathShape&, int)>& write);
