#pragma once

#include "param/geometry/Point2dConcept.h"
#include "param/path/MPointF2d.h"
#include "param/records/WobbleParam.h"

#include <vector>

namespace param {

// The shapes of WobbleParam::wobbleType; any other value draws the figure eight along the path.
enum class WobbleShape : int32_t {
    Circle = 0,
    Sine = 1,
    Ellipse = 2,
    EightAcross = 3,
};

// Turns a polyline into the points of a path that wobbles along it: 48 samples a period of the
// figure its parameters choose. Holds only the parameters set last.
class WobblePathProc {
public:
    void setWobblePar(WobbleParam par) { par_ = par; }

    // Appends the wobble path of in to out, every point with attribute 0. Nothing for parameters
    // that are off, a period below 0.001, or a polyline without length.
    void doWobble(const std::vector<MPointF2d>& in, std::vector<MPointF2d>& out) const;
    void doWobble(const std::vector<PointF2d>& in, std::vector<PointF2d>& out) const;

private:
    template <typename P>
    void sample(const std::vector<PointF2d>& polyline, std::vector<P>& out) const;

    WobbleParam par_;
};

} // namespace param
