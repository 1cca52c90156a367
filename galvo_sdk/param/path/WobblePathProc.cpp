#include "param/path/WobblePathProc.h"

#include "param/path/WobbleTrack.h"

#include <cmath>
#include <limits>

namespace param {

namespace {

constexpr float kDegree = 0.017453292F;
constexpr double kFullTurnRadians = 6.283185307179586;
constexpr int kSamplesPerPeriod = 48;

// The figure's offset from the base point: (u, v) in a frame turned by phi degrees.
struct Offset {
    float u = 0, v = 0, phi = 0;
};

// The lemniscate's radius at psi degrees; 0 between the loops.
float lemniscate(float psi)
{
    const double c = std::cos(2 * psi * kDegree);
    return c >= 0 ? float(std::sqrt(c)) : 0.0F;
}

Offset figureEight(const WobbleParam& par, float s, float direction)
{
    float b = float(std::fmod(180.0 * s / par.wobbleSpace, 180.0));
    if (b < 0)
        b += 180;
    if (WobbleShape(par.wobbleType) == WobbleShape::EightAcross) {
        const float psi = b < 90 ? 45 - b : b + 45, rho = lemniscate(psi);
        return {par.wobbleDiaY * rho * std::cos(psi * kDegree), par.wobbleDiaX * rho * std::sin(psi * kDegree),
                direction + 90};
    }
    const float psi = b < 90 ? b - 45 : 315 - b, rho = lemniscate(psi);
    return {par.wobbleDiaX * rho * std::cos(psi * kDegree), par.wobbleDiaY * rho * std::sin(psi * kDegree), direction};
}

Offset offsetAt(const WobbleParam& par, float s, float direction)
{
    const double theta = kFullTurnRadians * s / par.wobbleSpace;
    const float across = direction + 90;
    switch (WobbleShape(par.wobbleType)) {
    case WobbleShape::Circle:
        return {float(par.wobbleDiaX / 2 * std::cos(theta)), float(par.wobbleDiaX / 2 * std::sin(theta)), across};
    case WobbleShape::Sine:
        return {float(par.wobbleDiaY / 2 * std::sin(theta)), 0, across};
    case WobbleShape::Ellipse:
        return {float(par.wobbleDiaY / 2 * std::cos(theta)), float(par.wobbleDiaX / 2 * std::sin(theta)), across};
    default:
        return figureEight(par, s, direction);
    }
}

PointF2d place(const PointF2d& base, const Offset& o)
{
    const float c = std::cos(o.phi * kDegree), sn = std::sin(o.phi * kDegree);
    return {base.x + (o.u * c - o.v * sn), base.y + (o.u * sn + o.v * c)};
}

void append(std::vector<PointF2d>& out, const PointF2d& p) { out.push_back(p); }
void append(std::vector<MPointF2d>& out, const PointF2d& p) { out.push_back({p.x, p.y, 0}); }

} // namespace

template <typename P>
void WobblePathProc::sample(const std::vector<PointF2d>& polyline, std::vector<P>& out) const
{
    const WobbleParam par = par_;
    if (!par.bEnable || double(par.wobbleSpace) < 0.001 || polyline.empty())
        return;
    const WobbleTrack track(polyline, par.wobbleSpace);
    const float total = track.total(), step = par.wobbleSpace / kSamplesPerPeriod;
    // On a path so long that the step no longer moves a single-precision position near its end,
    // the sampling would never get there: such a path gets no points, and the bound on the
    // count of samples (at least two thirds of a step gained each time) ends every other.
    const float spacing = std::nextafter(total, std::numeric_limits<float>::infinity()) - total;
    if (!(total > 0) || step <= spacing / 2)
        return;
    const double samples = std::floor(total / step);
    out.reserve(out.size() + size_t(samples));
    const size_t bound = 2 * size_t(samples) + 16;
    PointF2d base = polyline.front();
    float direction = 0;
    float s = 0;
    for (size_t n = 0; double(total) + 0.0001 >= double(s) && n < bound; s += step, ++n) {
        track.locate(s, base, direction);
        append(out, place(base, offsetAt(par, s, direction)));
    }
}

void WobblePathProc::doWobble(const std::vector<MPointF2d>& in, std::vector<MPointF2d>& out) const
{
    std::vector<PointF2d> polyline;
    polyline.reserve(in.size());
    for (const MPointF2d& p : in)
        polyline.push_back({p.x, p.y});
    sample(polyline, out);
}

void WobblePathProc::doWobble(const std::vector<PointF2d>& in, std::vector<PointF2d>& out) const
{
    sample(in, out);
}

} // namespace param
