#include "geometry/TangentCircles.h"

#include <algorithm>
#include <cmath>

namespace {

struct Circle {
    double x, y, r;
};

// A candidate is kept when it touches every circle to this share of the
// largest radius involved, and is a duplicate of another within it.
constexpr double RelativeTolerance = 1e-6;
constexpr double MinRadius = 1e-9;

// Unknowns (x, y, r) of the circle touching each given circle i with
// (x - xi)^2 + (y - yi)^2 = (r + si * ri)^2: the differences of two such
// equations are linear, the first one closes the system.
void solveSigns(const std::array<Circle, 3>& c, const std::array<int, 3>& s, QList<Circle>& out)
{
    // Linear rows: a x + b y + k r = d, from equation 0 minus equation i.
    double m[2][4];
    for (int i = 1; i <= 2; ++i) {
        double* row = m[i - 1];
        row[0] = 2 * (c[i].x - c[0].x);
        row[1] = 2 * (c[i].y - c[0].y);
        row[2] = 2 * (s[i] * c[i].r - s[0] * c[0].r);
        row[3] = (c[i].x * c[i].x + c[i].y * c[i].y - c[i].r * c[i].r) -
                 (c[0].x * c[0].x + c[0].y * c[0].y - c[0].r * c[0].r);
    }
    // Take as parameter the unknown whose remaining 2 x 2 minor is the best conditioned.
    int free = 0;
    double best = -1.0;
    for (int f = 0; f < 3; ++f) {
        const int p = f == 0 ? 1 : 0, q = f == 2 ? 1 : 2;
        const double det = std::abs(m[0][p] * m[1][q] - m[0][q] * m[1][p]);
        if (det > best) {
            best = det;
            free = f;
        }
    }
    if (best < 1e-12)
        return; // centres and radii in one degenerate family
    const int p = free == 0 ? 1 : 0, q = free == 2 ? 1 : 2;
    const double det = m[0][p] * m[1][q] - m[0][q] * m[1][p];
    // Each unknown as base + slope * t, t being the free unknown.
    double base[3], slope[3];
    base[free] = 0.0;
    slope[free] = 1.0;
    base[p] = (m[0][3] * m[1][q] - m[0][q] * m[1][3]) / det;
    slope[p] = (-m[0][free] * m[1][q] + m[0][q] * m[1][free]) / det;
    base[q] = (m[0][p] * m[1][3] - m[0][3] * m[1][p]) / det;
    slope[q] = (-m[0][p] * m[1][free] + m[0][free] * m[1][p]) / det;
    // Equation 0: (x - x0)^2 + (y - y0)^2 - (r + s0 r0)^2 = 0 as A t^2 + B t + C.
    const double ex = base[0] - c[0].x, ey = base[1] - c[0].y, er = base[2] + s[0] * c[0].r;
    const double a = slope[0] * slope[0] + slope[1] * slope[1] - slope[2] * slope[2];
    const double b = 2 * (ex * slope[0] + ey * slope[1] - er * slope[2]);
    const double cc = ex * ex + ey * ey - er * er;
    QList<double> roots;
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12)
            roots.append(-cc / b);
    } else {
        const double disc = b * b - 4 * a * cc;
        const double scale = std::max({b * b, std::abs(4 * a * cc), 1e-300});
        if (disc >= 0.0 || disc > -1e-12 * scale) {
            const double root = std::sqrt(std::max(disc, 0.0));
            roots.append((-b + root) / (2 * a));
            roots.append((-b - root) / (2 * a));
        }
    }
    for (double t : roots)
        out.append({base[0] + slope[0] * t, base[1] + slope[1] * t, base[2] + slope[2] * t});
}

bool touchesAll(const Circle& k, const std::array<Circle, 3>& c, double tol)
{
    for (const Circle& g : c) {
        const double d = std::hypot(k.x - g.x, k.y - g.y);
        if (std::abs(d - (k.r + g.r)) > tol && std::abs(d - std::abs(k.r - g.r)) > tol)
            return false;
    }
    return true;
}

} // namespace

QList<TangentCircle> tangentCircles(const std::array<TangentCircle, 3>& given)
{
    double mx = 0.0, my = 0.0, largest = 0.0;
    for (const TangentCircle& g : given) {
        mx += g.centre.x / 3.0;
        my += g.centre.y / 3.0;
    }
    std::array<Circle, 3> c;
    for (int i = 0; i < 3; ++i) {
        c[i] = {given[i].centre.x - mx, given[i].centre.y - my, std::abs(double(given[i].radius))};
        largest = std::max({largest, c[i].r, std::hypot(c[i].x, c[i].y)});
    }
    QList<TangentCircle> found;
    if (largest <= 0.0)
        return found;
    const double tol = RelativeTolerance * largest;
    QList<Circle> kept;
    for (int signs = 0; signs < 8; ++signs) {
        const std::array<int, 3> s{signs & 1 ? -1 : 1, signs & 2 ? -1 : 1, signs & 4 ? -1 : 1};
        QList<Circle> candidates;
        solveSigns(c, s, candidates);
        for (const Circle& k : std::as_const(candidates)) {
            if (!(k.r > std::max(MinRadius, tol)) || !touchesAll(k, c, tol * 10))
                continue;
            const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const Circle& o) {
                return std::abs(o.x - k.x) <= tol * 10 && std::abs(o.y - k.y) <= tol * 10 &&
                       std::abs(o.r - k.r) <= tol * 10;
            });
            if (!duplicate)
                kept.append(k);
        }
    }
    for (const Circle& k : std::as_const(kept))
        found.append({Point2(float(k.x + mx), float(k.y + my)), float(k.r)});
    return found;
}
