#include "calib/GridModel.h"

#include "calib/GridMatrix.h"

#include <cmath>
#include <cstddef>

namespace executor::GC {

namespace {

enum Coef : size_t { Ax, Ay, A0, Kx, Bx, By, B0, Ky, CoefCount };

// The x and y rows of an affine map: x' = r[0] x + r[1] y + r[2], y' = r[3] x + r[4] y + r[5].
using Affine = std::array<double, 6>;

// Least squares of targets ~ affine(inputs) by the normal equations of [x, y, 1].
bool fitAffine(const std::vector<Point>& inputs, const std::vector<Point>& targets, Affine& out)
{
    std::vector<double> normal(9, 0.0);
    std::vector<double> rhsX(3, 0.0);
    std::vector<double> rhsY(3, 0.0);
    for (size_t i = 0; i < inputs.size(); ++i) {
        const double row[3] = {inputs[i].x, inputs[i].y, 1.0};
        for (size_t r = 0; r < 3; ++r) {
            for (size_t c = 0; c < 3; ++c)
                normal[r * 3 + c] += row[r] * row[c];
            rhsX[r] += row[r] * targets[i].x;
            rhsY[r] += row[r] * targets[i].y;
        }
    }
    if (!matrix::invert(normal, 3))
        return false;
    const auto x = matrix::times(normal, rhsX, 3);
    const auto y = matrix::times(normal, rhsY, 3);
    out = {x[0], x[1], x[2], y[0], y[1], y[2]};
    return true;
}

Point predictWith(const std::array<double, 8>& k, Point p)
{
    const double u = k[Ax] * p.x + k[Ay] * p.y + k[A0];
    const double v = k[Bx] * p.x + k[By] * p.y + k[B0];
    return {u * (1 + k[Kx] * v * v), v * (1 + k[Ky] * u * u)};
}

double squaredDistance(Point a, Point b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

double largestResidual(const std::array<double, 8>& k, const std::vector<Point>& p, const std::vector<Point>& c)
{
    double largest = 0;
    for (size_t i = 0; i < p.size(); ++i)
        largest = std::max(largest, squaredDistance(c[i], predictWith(k, p[i])));
    return largest;
}

// The normal equations of one Gauss-Newton step and the largest squared residual.
struct NormalSystem {
    std::vector<double> matrix = std::vector<double>(CoefCount * CoefCount, 0.0);
    std::vector<double> rhs = std::vector<double>(CoefCount, 0.0);
    double largest = 0;
};

void addJacobianRow(NormalSystem& s, const std::array<double, CoefCount>& row, double residual)
{
    for (size_t r = 0; r < CoefCount; ++r) {
        for (size_t c = 0; c < CoefCount; ++c)
            s.matrix[r * CoefCount + c] += row[r] * row[c];
        s.rhs[r] += row[r] * residual;
    }
}

NormalSystem normalSystem(const std::array<double, 8>& k, const std::vector<Point>& p, const std::vector<Point>& c)
{
    NormalSystem s;
    for (size_t i = 0; i < p.size(); ++i) {
        const double X = p[i].x;
        const double Y = p[i].y;
        const double u = k[Ax] * X + k[Ay] * Y + k[A0];
        const double v = k[Bx] * X + k[By] * Y + k[B0];
        const double w = 1 + k[Kx] * v * v;
        const double z = 1 + k[Ky] * u * u;
        const double du = 2 * u * k[Kx] * v;  // d pred.x / d v
        const double dv = 2 * v * k[Ky] * u;  // d pred.y / d u
        const Point r{c[i].x - u * w, c[i].y - v * z};
        s.largest = std::max(s.largest, r.x * r.x + r.y * r.y);
        addJacobianRow(s, {X * w, Y * w, w, u * v * v, X * du, Y * du, du, 0}, r.x);
        addJacobianRow(s, {X * dv, Y * dv, dv, 0, X * z, Y * z, z, v * u * u}, r.y);
    }
    return s;
}

bool stepIsSmall(const std::vector<double>& d)
{
    const auto below = [&](size_t i, double limit) { return std::fabs(d[i]) < limit; };
    return below(Ax, 0.001) && below(Ay, 0.001) && below(Bx, 0.001) && below(By, 0.001) && below(A0, 0.1) &&
           below(B0, 0.1) && below(Kx, 1e-13) && below(Ky, 1e-13);
}

// Gauss-Newton on the eight coefficients, each accepted step damped until no residual grows.
Err refine(std::array<double, 8>& k, const std::vector<Point>& p, const std::vector<Point>& c)
{
    constexpr double kGoodEnough = 1000.0;  // device units squared
    int failures = 0;
    for (int accepted = 0; accepted < 5;) {
        NormalSystem s = normalSystem(k, p, c);
        if (s.largest < kGoodEnough)
            return Err::ErrNone;
        if (!matrix::invert(s.matrix, CoefCount))
            return Err::ErrModelFit;
        const std::vector<double> step = matrix::times(s.matrix, s.rhs, CoefCount);
        if (stepIsSmall(step))
            return Err::ErrNone;
        for (double t = 1;; t *= 0.1) {
            std::array<double, 8> trial = k;
            for (size_t i = 0; i < CoefCount; ++i)
                trial[i] += t * step[i];
            if (largestResidual(trial, p, c) <= s.largest) {
                k = trial;
                failures /= 2;
                ++accepted;
                break;
            }
            if (++failures >= 4)
                return Err::ErrNone;
        }
    }
    return Err::ErrNone;
}

// The reference point: the first control position nearest the centre.
Err referenceIndex(const std::vector<Point>& ctrl, size_t& index)
{
    double nearest = 0;
    for (size_t i = 0; i < ctrl.size(); ++i) {
        const double norm = ctrl[i].x * ctrl[i].x + ctrl[i].y * ctrl[i].y;
        if (!(norm <= 1e20))
            return Err::ErrParam;
        if (i == 0 || norm < nearest) {
            nearest = norm;
            index = i;
        }
    }
    return Err::ErrNone;
}

std::vector<Point> shifted(const std::vector<Point>& meas, Point shift)
{
    std::vector<Point> out(meas.size());
    for (size_t i = 0; i < meas.size(); ++i)
        out[i] = {meas[i].x - shift.x, meas[i].y - shift.y};
    return out;
}

// One pass: the affine start, its refinement and the predictions with their residuals.
Err fitPass(GridModel& model, const std::vector<Point>& p, double& sum, double& largest, size_t& largestAt)
{
    Affine b;
    if (!fitAffine(p, model.ctrlPts, b))
        return Err::ErrLinearFit;
    model.coef = {b[0], b[1], b[2], 0, b[3], b[4], b[5], 0};
    if (const Err e = refine(model.coef, p, model.ctrlPts); e != Err::ErrNone)
        return e;
    sum = 0;
    largest = 0;
    largestAt = 0;
    model.predPts.resize(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        model.predPts[i] = model.predict(p[i]);
        const double r = squaredDistance(model.predPts[i], model.ctrlPts[i]);
        sum += r;
        if (r > largest) {
            largest = r;
            largestAt = i;
        }
    }
    return Err::ErrNone;
}

} // namespace

Point GridModel::predict(Point p) const
{
    return predictWith(coef, p);
}

Err fitModel(GridModel& model, const std::vector<Point>& measPts, OriginMapper mapOrigin, GridCorrectCalibResult& report)
{
    report = {0, model.unitsPerMm, 0, 0, 0, 0};
    model.shift = {};
    if (model.empty()) {
        model.predPts.clear();
        return Err::ErrNone;
    }
    size_t i0 = 0;
    if (const Err e = referenceIndex(model.ctrlPts, i0); e != Err::ErrNone)
        return e;
    Affine a;
    if (!fitAffine(model.ctrlPts, measPts, a))
        return Err::ErrLinearFit;
    const Point c0 = model.ctrlPts[i0];
    int passes = 1;
    if (std::fabs(c0.x) > 0.001 || std::fabs(c0.y) > 0.001) {
        model.shift = {measPts[i0].x - (a[0] * c0.x + a[1] * c0.y), measPts[i0].y - (a[3] * c0.x + a[4] * c0.y)};
        passes = 3;
    }
    double sum = 0;
    double largest = 0;
    size_t largestAt = 0;
    for (int pass = 0; pass < passes; ++pass) {
        if (const Err e = fitPass(model, shifted(measPts, model.shift), sum, largest, largestAt); e != Err::ErrNone)
            return e;
        if (pass + 1 == passes)
            break;
        Point origin;
        if (const Err e = mapOrigin(model, origin); e != Err::ErrNone)
            return e;
        if (std::fabs(origin.x) < 0.5 && std::fabs(origin.y) < 0.5)
            break;
        const double f = std::sqrt(model.coef[Bx] * model.coef[Bx] + model.coef[By] * model.coef[By]);
        model.shift.y -= origin.y / f;
        model.shift.x -= origin.x / f;
    }
    const double n = static_cast<double>(model.ctrlPts.size());
    const int32_t at = static_cast<int32_t>(largestAt);
    report = {std::atan2(model.coef[Bx], model.coef[By]) * 57.29577951308232,
              std::sqrt(model.coef[Bx] * model.coef[Bx] + model.coef[By] * model.coef[By]),
              std::sqrt(sum / n),
              std::sqrt(largest),
              at / model.cols,
              at % model.cols};
    return Err::ErrNone;
}

} // namespace executor::GC
