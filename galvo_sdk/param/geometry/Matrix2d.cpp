#include "param/geometry/Matrix2d.h"

#include "param/geometry/Point2dConcept.h"
#include "param/seri/SeriArray.h"
#include "utils/Geometry.h"

#include <cmath>

namespace param {

namespace {

PointF2d mapped(const Matrix2d& t, float x, float y)
{
    return {t.m[0] * x + t.m[2] * y + t.m[4], t.m[1] * x + t.m[3] * y + t.m[5]};
}

} // namespace

bool Matrix2d::deconstruct(float& tx, float& ty, float& rotation, float& sx, float& sy, float& shearX,
                           float& shearY) const
{
    if (m[3] * m[0] - m[2] * m[1] == 0.0f)
        return false;
    // The unit square's corners: (0, 0), (1, 0), (1, 1), (0, 1).
    const PointF2d p0 = mapped(*this, 0, 0), p1 = mapped(*this, 1, 0), p2 = mapped(*this, 1, 1),
                   p3 = mapped(*this, 0, 1);
    tx = p0.x;
    ty = p0.y;
    rotation = utils::_impl::radianOfVector(p1.x - p0.x, p1.y - p0.y) * kDegreesPerRadian;
    sx = std::hypot(p1.x - p0.x, p1.y - p0.y);
    const float ux = p1.x - p2.x, uy = p1.y - p2.y, vx = p3.x - p2.x, vy = p3.y - p2.y;
    const float along = vx * ux + vy * uy;
    sy = std::sqrt(ux * ux + uy * uy - along * along);
    shearX = utils::_impl::radianOf3Point(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y) * kDegreesPerRadian - 90.0f;
    shearY = 0;

    Matrix2d rebuilt;
    translate(rebuilt, tx, ty);
    rotate(rebuilt, p0.x, p0.y, rotation);
    scale(rebuilt, p0.x, p0.y, sx, sy);
    shear(rebuilt, p1.x, p1.y, shearX, shearY);
    for (int i = 0; i < 6; ++i) {
        const double diff = rebuilt.m[i] - m[i];
        if (!(diff > -0.0001 && diff < 0.0001))
            return false;
    }
    return true;
}

SdkError Matrix2d::load(const SeriObject& object, const char* key)
{
    SeriArray array(utils::JsonLoad::instance);
    const SdkError found = object.getSeriArray(key, array);
    return found == SdkError::Success ? array.copyTo(m, 6) : found;
}

SdkError Matrix2d::save(SeriObject& object, const char* key) const
{
    return object.setSeriArray(key, SeriArray::of(m, 6));
}

} // namespace param
