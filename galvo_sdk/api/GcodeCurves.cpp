// The arcs and cubic curves of the G-code loader: points in single precision, arithmetic in
// double, as the entries store them.
#include "GcodeLoader.h"

#include "OrvLog.h"

#include <array>
#include <cmath>

namespace orv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr int kMaxArcPoints = 1000;
constexpr double kArcStep = 0.1;  // mm of arc a point

struct Centre {
    float x = 0;
    float y = 0;
    double radius = 0;
};

// The centre of the arc of radius r from s to e; none when the chord is longer than 2 |r|.
template <typename Point>
std::optional<Centre> centreFromRadius(Point s, Point e, double r, bool clockwise)
{
    const double dy = double(e.y) - double(s.y);
    const double dx = double(e.x) - double(s.x);
    const double chord = std::sqrt(dx * dx + dy * dy);
    const double radius = std::fabs(r);
    if (chord / 2 > radius) {
        line(utils::LogLevel::Warning).write("error：chord_len to big，fail to create arc！");
        return std::nullopt;
    }
    const double l = std::sqrt(radius * radius - (chord / 2) * (chord / 2));
    const float mx = float((double(s.x) + double(e.x)) / 2);
    const float my = float((double(s.y) + double(e.y)) / 2);
    const double u = clockwise ? -dy : dy;
    const double v = clockwise ? dx : -dx;
    const double k = std::sqrt(u * u + v * v);
    if (k < 1e-9)
        return Centre{float(double(s.x) + radius), s.y, radius};
    const double t = r < 0 ? -l : l;
    return Centre{float(mx + u / k * t), float(my + v / k * t), radius};
}

float angleOf(float y, float x)
{
    float a = std::atan2(y, x);
    if (a < 0)
        a = float(double(a) + kTwoPi);
    return a;
}

int arcPointCount(double sweep, double radius)
{
    const double raw = std::fabs(sweep) * radius / kArcStep;
    return raw < kMaxArcPoints - 1 ? 1 + int(raw) : kMaxArcPoints;
}

// A cubic Bezier curve evaluated with double coefficients, each point rounded to single precision.
struct Bezier {
    std::array<double, 4> x{};
    std::array<double, 4> y{};

    std::array<float, 2> at(double t) const
    {
        const double u = 1 - t;
        const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        return {float(b0 * x[0] + b1 * x[1] + b2 * x[2] + b3 * x[3]),
                float(b0 * y[0] + b1 * y[1] + b2 * y[2] + b3 * y[3])};
    }
    double length(double t0, double t1, int steps) const
    {
        double total = 0;
        std::array<float, 2> last = at(t0);
        for (int i = 1; i <= steps; ++i) {
            const std::array<float, 2> p = at(t0 + i * (t1 - t0) / steps);
            total += std::hypot(double(p[0]) - double(last[0]), double(p[1]) - double(last[1]));
            last = p;
        }
        return total;
    }
    // The parameter whose length from the start is target, by bisection.
    double parameterAt(double target) const
    {
        double low = 0, high = 1;
        for (int round = 0; round < 100; ++round) {
            const double t = (low + high) / 2;
            const double length = this->length(0, t, 1000);
            if (std::fabs(length - target) < 1e-6)
                return t;
            (length < target ? low : high) = t;
        }
        return (low + high) / 2;
    }
};

} // namespace

bool GcodeLoader::actArc(const Words& words, Point from, bool clockwise)
{
    if (!words.x && !words.y)
        return true;
    const Point to = here();
    if (words.r) {
        const std::optional<Centre> centre = centreFromRadius(from, to, double(inMm(*words.r)), clockwise);
        return !centre || arcPoints({centre->x, centre->y}, centre->radius, from, to, clockwise);
    }
    const float i = words.i ? inMm(*words.i) : 0.0F;
    const float j = words.j ? inMm(*words.j) : 0.0F;
    const double radius = std::sqrt(double(i) * double(i) + double(j) * double(j));
    return arcPoints({from.x + i, from.y + j}, radius, from, to, clockwise);
}

bool GcodeLoader::arcPoints(Point centre, double radius, Point from, Point to, bool clockwise)
{
    const float a0 = angleOf(from.y - centre.y, from.x - centre.x);
    const float a1 = angleOf(to.y - centre.y, to.x - centre.x);
    double sweep = double(a1) - double(a0);
    if (clockwise && !(a0 > a1))
        sweep -= kTwoPi;
    if (!clockwise && !(a0 < a1))
        sweep += kTwoPi;
    const int n = arcPointCount(sweep, radius);
    for (int i = 1; i < n; ++i) {
        const double angle = double(a0) + sweep * i / n;
        const ListEntry entry =
            ListEntry::point(EntryKind::Mark, double(centre.x) + radius * std::cos(angle),
                             double(centre.y) + radius * std::sin(angle));
        if (!add(entry, 1))
            return false;
    }
    // The last point is the end point itself, so that a run of arcs does not drift.
    return add(ListEntry::point(EntryKind::Mark, double(to.x), double(to.y)), 1);
}

bool GcodeLoader::actCurve(const Words& words, Point from)
{
    if (!words.x && !words.y)
        return true;
    const auto offset = [&](const std::optional<float>& v) { return v ? inMm(*v) : 0.0F; };
    const Point to = here();
    Bezier curve;
    curve.x = {double(from.x), double(from.x + offset(words.i)), double(from.x + offset(words.p)), double(to.x)};
    curve.y = {double(from.y), double(from.y + offset(words.j)), double(from.y + offset(words.q)), double(to.y)};
    const double total = curve.length(0, 1, 10000);
    // A debug line of the kit's log: the host's standard output is not the library's to write.
    line().printf("贝塞尔曲线总长度: %.2f mm", total);
    // One point a millimetre: a curve longer than the budget is refused before its points are sought.
    if (total > 1 && !(total < double(m_budget.left())))
        return false;
    if (total > 1) {
        double c = 1;
        do {
            const std::array<float, 2> p = curve.at(curve.parameterAt(c));
            if (!add(ListEntry::point(EntryKind::Mark, double(p[0]), double(p[1])), 1))
                return false;
            c += 1;
        } while (c + 1 < total);
    }
    return add(ListEntry::point(EntryKind::Mark, double(to.x), double(to.y)), 1);
}

} // namespace orv
