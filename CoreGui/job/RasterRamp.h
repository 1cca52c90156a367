#pragma once

#include "shapes/SpatialQuery.h"

#include <QList>

#include <memory>
#include <vector>

class PathShape;
class Shape;

// Ramp mode of a filled layer: the power of a scan line falls off towards the
// outlines, reaching full power only `length` away from the nearest one. The
// outlines measured are every shape's when `outer` is set, else only those
// inside another (holes and inner contours), each subpath on its own.
class RasterRamp
{
public:
    RasterRamp(const QList<Shape*>& shapes, float length, bool outer);
    ~RasterRamp();
    RasterRamp(const RasterRamp&) = delete;
    RasterRamp& operator=(const RasterRamp&) = delete;

    // min(length, distance to the nearest outline) / length at a world point;
    // 1 with no outline in reach.
    float factorAt(const Point2& world) const;

    float length = 0.0f;

private:
    static QList<Shape*> innerOutlines(const QList<Shape*>& shapes, std::vector<std::unique_ptr<PathShape>>& pieces);

    // Copies of the measured paths, so that sorting them into a tree leaves
    // the job's own paths untouched.
    std::vector<std::unique_ptr<PathShape>> pieces;
    SpatialQuery query{96};
};
