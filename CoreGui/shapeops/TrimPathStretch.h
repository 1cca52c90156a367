#pragma once

#include "geometry/Point2.h"

#include <QList>

class PathShape;
class Shape;

// One end of a stretch along a chain of primitives: the point (world), the
// position in the chain of the primitive that holds it and its curve
// parameter there.
struct TrimCut {
    Point2 point;
    int position = -1;
    float t = 0.0f;
};

// Cuts the stretch from a to b (along the chain, the chain's primitive
// indices in order) out of a copy of the path with its world transform baked
// in and appends
// the remains to out as new paths, one per remaining chain; with wrap the
// stretch may run over the end of a closed chain back to its start. Each
// remain closes up where its own ends meet within 0.02 mm. Appends nothing
// when nothing remains.
void trimPathStretch(QList<Shape*>& out, const PathShape& path, const TrimCut& a, const TrimCut& b,
                     const QList<int>& chain, bool wrap);
