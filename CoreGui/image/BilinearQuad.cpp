#include "image/BilinearQuad.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double minDiscriminant = 1e-4;
constexpr double minConstantTerm = 1e-4;
// Sub-sample offsets inside a pixel.
constexpr double sampleOffsets[2] = {double(0.33f), double(0.33f) + double(0.33f)};

double crossD(const QPointF& a, const QPointF& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

bool inUnitRange(double v)
{
    return v >= 0.0 && v < 1.0;
}

} // namespace

BilinearQuad::BilinearQuad(const std::array<QPointF, 4>& corners)
    : p0(corners[0]), e(corners[1] - corners[0]), f(corners[3] - corners[0]),
      g(corners[0] - corners[1] + corners[2] - corners[3])
{
}

bool BilinearQuad::invert(const QPointF& point, double& s, double& t) const
{
    // t solves (G x F) t^2 + (H x G + E x F) t + (H x E) = 0.
    const QPointF h = point - p0;
    const double a = crossD(g, f);
    const double b = crossD(h, g) + crossD(e, f);
    const double c = crossD(h, e);
    const double disc = b * b - 4.0 * a * c;
    if (disc < minDiscriminant || std::abs(c) < minConstantTerm)
        return false;
    // The form 2c / (-b -+ sqrt(disc)) stays exact when a vanishes
    // (parallelograms); one of the two denominators is then 0.
    const double root = std::sqrt(disc);
    const double d1 = -b - root;
    t = d1 != 0.0 ? 2.0 * c / d1 : -1.0;
    if (!(t >= 0.0 && t <= 1.0)) {
        const double d2 = root - b;
        if (d2 == 0.0)
            return false;
        t = 2.0 * c / d2;
    }
    // s from whichever coordinate the edge at t spans more: dividing by the
    // x extent alone fails on quadrilaterals whose top edge is vertical
    // (a quarter turn), where that extent is 0.
    const double dx = e.x() + g.x() * t;
    const double dy = e.y() + g.y() * t;
    if (std::abs(dx) >= std::abs(dy))
        s = (h.x() - f.x() * t) / (dx != 0.0 ? dx : 0.001);
    else
        s = (h.y() - f.y() * t) / dy;
    return true;
}

double BilinearQuad::coveredArea() const
{
    // The Jacobian of P0 + E s + F t + G s t is linear in s and t.
    const double k0 = crossD(e, f);
    const double ks = crossD(e, g);
    const double kt = crossD(g, f);
    const auto jacobian = [&](double s, double t) { return k0 + ks * s + kt * t; };
    const double corners[4] = {jacobian(0, 0), jacobian(1, 0), jacobian(0, 1), jacobian(1, 1)};
    const bool allNonNegative = std::all_of(std::begin(corners), std::end(corners), [](double v) { return v >= 0.0; });
    const bool allNonPositive = std::all_of(std::begin(corners), std::end(corners), [](double v) { return v <= 0.0; });
    if (allNonNegative || allNonPositive)
        return std::abs(jacobian(0.5, 0.5));
    // The fold line crosses the square: the midpoint rule is exact on every
    // sub-square it misses and close on the few it crosses.
    constexpr int steps = 64;
    double sum = 0.0;
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps; ++j)
            sum += std::abs(jacobian((i + 0.5) / steps, (j + 0.5) / steps));
    return sum / (steps * steps);
}

bool sampleQuadPixel(const BilinearQuad& quad, const QuadSource& source, int x, int y, QRgb& pixel)
{
    const QImage& image = *source.image;
    const int width = image.width();
    const int height = image.height();
    int kept = 0;
    int sumA = 0, sumR = 0, sumG = 0, sumB = 0;
    for (double oy : sampleOffsets) {
        for (double ox : sampleOffsets) {
            double s = 0.0;
            double t = 0.0;
            if (!quad.invert(QPointF(x + ox, y + oy), s, t) || !inUnitRange(s) || !inUnitRange(t))
                continue;
            const int sx = int((s + source.column) * source.scaleX);
            const int sy = int((t + source.row) * source.scaleY);
            if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                continue;
            const QRgb c = reinterpret_cast<const QRgb*>(image.constScanLine(sy))[sx];
            sumA += qAlpha(c);
            sumR += qRed(c);
            sumG += qGreen(c);
            sumB += qBlue(c);
            ++kept;
        }
    }
    if (kept == 0)
        return false;
    pixel = qRgba(sumR / kept, sumG / kept, sumB / kept, sumA / kept);
    return true;
}
