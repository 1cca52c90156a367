#include "shapes/ParametricShape.h"

#include <cmath>

bool ParametricShape::AbsorbScale(XForm& t)
{
    float angle = 0.0f;
    float shear = 0.0f;
    Point2 translation;
    Point2 scale;
    t.decompose(angle, translation, scale, shear);
    if (std::fabs(scale.x) < 1e-9f || std::fabs(scale.y) < 1e-9f || std::fabs(shear) >= 1e-5f)
        return false;
    constexpr float halfPi = 1.5707964f;
    constexpr float pi = 3.1415927f;
    const float c = std::remainder(angle, halfPi);
    const float d = std::remainder(angle + halfPi, pi);
    if (std::fabs(scale.x - scale.y) >= 1e-4f && !(IsSizeBased() && std::fabs(c) < 1e-5f))
        return false;
    const Point2 size = GetSize();
    SetSize({std::fabs(scale.x) * size.x, std::fabs(scale.y) * size.y});
    // On a quarter turn the rows of t carry the other axis' scale.
    const bool quarterTurn = std::fabs(d) < 1e-5f;
    const float h = quarterTurn ? std::fabs(scale.y) : std::fabs(scale.x);
    const float g = quarterTurn ? std::fabs(scale.x) : std::fabs(scale.y);
    t.m11 /= h;
    t.m21 /= h;
    t.m12 /= g;
    t.m22 /= g;
    return true;
}
