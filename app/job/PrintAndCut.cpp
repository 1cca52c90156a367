#include "job/PrintAndCut.h"

#include <cmath>

std::optional<XForm> PrintAndCut::alignment(bool scaled, const Point2& processOffset) const
{
    const Point2 d1 = targets[0].design;
    const Point2 a1 = targets[0].actual;
    const Point2 design = targets[1].design - d1;
    const Point2 actual = targets[1].actual - a1;
    const float designLength = std::hypot(design.x, design.y);
    const float actualLength = std::hypot(actual.x, actual.y);
    // Coincident targets would scale by x/0 and send NaN coordinates to the machine.
    if (!(designLength >= minTargetDistance) || !(actualLength >= minTargetDistance))
        return std::nullopt;
    const float angle = std::atan2(actual.y, actual.x) - std::atan2(design.y, design.x);
    const float scale = scaled ? actualLength / designLength : 1.0f;
    const float c = std::cos(angle) * scale;
    const float s = std::sin(angle) * scale;
    // p -> a1 + offset + R * scale * (p - d1), in the row-vector form of XForm.
    const Point2 target = a1 + processOffset;
    const float dx = target.x - (d1.x * c - d1.y * s);
    const float dy = target.y - (d1.x * s + d1.y * c);
    return XForm(c, s, -s, c, dx, dy);
}
