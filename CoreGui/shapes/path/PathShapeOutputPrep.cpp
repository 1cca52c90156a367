#include "shapes/path/PathShape.h"

#include "shapes/path/PathOutputPrep.h"

int PathShape::NearestPrimStart(const Point2& p) const
{
    return pathops::nearestPrimStart(geometry(), GetWorldTransform(), p);
}

void PathShape::SplitLongPrims(float maxLength)
{
    PathGeometry g = geometry();
    if (pathops::splitLongPrims(g, maxLength))
        setGeometry(std::move(g), true);
}
