#pragma once

#include "geometry/Point2.h"

#include <QList>

#include <array>

struct TangentCircle {
    Point2 centre;
    float radius = 0.0f;
};

// Every circle that touches all three given circles, from outside or from
// inside (up to eight), each once. Circles that meet a given circle only
// where it has zero radius, or that would have no radius themselves, are
// left out. Works in double precision about the circles' mean centre, so
// far-off drawings keep their accuracy.
QList<TangentCircle> tangentCircles(const std::array<TangentCircle, 3>& given);
