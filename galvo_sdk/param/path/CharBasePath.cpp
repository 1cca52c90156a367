#include "param/path/CharBasePath.h"

namespace param {

RectF2d CharBasePath::updateRangeFromCharPath()
{
    return range = paths.bounds();
}

RectF2d CharBasePath::translate(float dx, float dy)
{
    for (PathF2d& path : paths.paths) {
        for (PointF2d& p : path.points) {
            p.x += dx;
            p.y += dy;
        }
    }
    matrix.translate(dx, dy);
    range.x += dx;
    range.y += dy;
    return range;
}

RectF2d CharBasePath::transform(Matrix2d m)
{
    matrix.postConcat(m);
    return range = paths.transform(m);
}

} // namespace param
