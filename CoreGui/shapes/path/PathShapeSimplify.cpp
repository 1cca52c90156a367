// PathShape members: the functions of ReduceLineSegments.h and LineFit.h on the
// shape's own lists.
#include "shapes/path/PathShape.h"

#include "shapes/path/LineFit.h"
#include "shapes/path/ReduceLineSegments.h"

bool PathShape::ReduceLineSegments(float minLength, QList<int>* companion)
{
    // Most flattened paths have nothing to drop or merge: found without
    // copying their lists, which the cleaning would build only to drop them.
    if (!pathops::mayReduceLineSegments(geometry(), minLength))
        return false;
    PathGeometry g = geometry();
    if (!pathops::reduceLineSegments(g, minLength, companion))
        return false;
    setGeometry(std::move(g), true);
    return true;
}

bool PathShape::LineFit(float tol)
{
    PathGeometry g = geometry();
    const bool straightened = pathops::straightenFlatBeziers(g, transform, tol);
    if (straightened) {
        setGeometry(g, false);
        invalidate();
    }
    if (!pathops::mergeStraightRuns(g, tol, IsClosed()))
        return straightened;
    setGeometry(std::move(g), true);
    invalidate();
    return true;
}

bool PathShape::Simplify(float tol)
{
    PathGeometry g = geometry();
    if (!pathops::fitArcs(g, tol, IsClosed()))
        return false;
    setGeometry(std::move(g), true);
    invalidate();
    return true;
}
