#pragma once

#include <opencv2/core/types.hpp>

#include <QMap>
#include <QSize>

// The board positions of a grid of tags: ids from firstId run along the rows
// of grid.width() columns, spacing apart, from the origin; z is 0. Entries
// already in the map are overwritten.
void buildTagGridMap(QSize grid, float spacing, int firstId, QMap<int, cv::Point3f>& map, float originX,
                     float originY);
