#include "markers/TagGridMap.h"

void buildTagGridMap(QSize grid, float spacing, int firstId, QMap<int, cv::Point3f>& map, float originX,
                     float originY)
{
    for (int row = 0; row < grid.height(); ++row)
        for (int column = 0; column < grid.width(); ++column)
            map.insert(firstId + row * grid.width() + column,
                       cv::Point3f(originX + float(column) * spacing, originY + float(row) * spacing, 0.0f));
}
