#include "laser/galvo/GalvoCorrectionSolver.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {
constexpr float theta = 0.05235988f; // 3 degrees
constexpr float unitsPerField = 65536.0f;
constexpr float unitsPerFieldInverse = 1.0f / 65536.0f;
} // namespace

void GalvoCorrectionSolver::setup(float size, float fraction)
{
    fieldSize = size;
    patternFraction = fraction;
    const float h = size * fraction / 2.0f;
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            setMeasured(column, row, QPointF(float(column - 1) * h, float(row - 1) * h));
    }
}

void GalvoCorrectionSolver::setMeasured(int column, int row, QPointF point)
{
    if (column < 0 || column > 2 || row < 0 || row > 2)
        return;
    measured[size_t(3 * column + row)] = point;
}

bool GalvoCorrectionSolver::solve()
{
    qDebug().noquote() << "------ Solve ------";
    const float S = fieldSize;
    const float F = patternFraction;
    const float R = F * unitsPerField;
    const float w0 = x(2, 0) - x(0, 0);
    const float w2 = x(2, 2) - x(0, 2);
    const float h0 = y(0, 0) - y(0, 2);
    const float h2 = y(2, 0) - y(2, 2);
    const float W = measuredWidth();
    const float H = measuredHeight();

    const float k = std::cos(theta);
    const float m = 4096.0f / (1.0f - k);
    const float L = (std::cos(F * theta) - k) * m;
    const float O = (std::cos(0.0f) - k) * m - L;
    if (W == 0.0f || H == 0.0f || O == 0.0f)
        return false;

    const float bl = (x(0, 2) + x(0, 0)) * 0.5f - x(0, 1);
    const float br = (x(2, 2) + x(2, 0)) * 0.5f - x(2, 1);
    const float Bx = (bl - br) * 0.5f / W * R / O;
    const float b2 = (y(2, 2) + y(0, 2)) * 0.5f - y(1, 2);
    const float b0 = (y(2, 0) + y(0, 0)) * 0.5f - y(1, 0);
    const float By = (b2 - b0) * 0.5f / H * R / O;

    const float dX = L * Bx * 2.0f;
    const float dY = L * By * 2.0f;
    const std::array<float, 6> results{
        Bx * 0.125f + 1.0f,
        By * 0.125f + 1.0f,
        1.0f - (w2 - w0) * 0.5f * 0.5f / H * R / 4095.0f * 0.125f,
        1.0f - (h0 - h2) * 0.5f * 0.5f / W * R / 4095.0f * 0.125f,
        (R - dX) * unitsPerFieldInverse * S / (W - dX * S * unitsPerFieldInverse),
        (R - dY) * unitsPerFieldInverse * S / (H - dY * S * unitsPerFieldInverse),
    };
    if (!std::all_of(results.begin(), results.end(), [](float v) { return std::isfinite(v); }))
        return false;
    bulgeX = results[0];
    bulgeY = results[1];
    trapezoidX = results[2];
    trapezoidY = results[3];
    scaleX = results[4];
    scaleY = results[5];
    qDebug() << "Bulge" << bulgeX << bulgeY;
    qDebug() << "Trapezoid:" << trapezoidX << trapezoidY;
    qDebug() << "Scale" << scaleX << scaleY;
    return true;
}

float GalvoCorrectionSolver::measuredWidth() const
{
    return ((x(2, 2) - x(0, 2)) + (x(2, 0) - x(0, 0))) * 0.5f;
}

float GalvoCorrectionSolver::measuredHeight() const
{
    return ((y(2, 0) - y(2, 2)) + (y(0, 0) - y(0, 2))) * 0.5f;
}

float GalvoCorrectionSolver::maximizedFieldSize()
{
    const float larger = std::max(scaleX, scaleY);
    if (!(larger > 0.0f && larger < 1.0f))
        return fieldSize;
    const float enlarged = 2.0f * std::trunc(std::trunc(fieldSize / larger) / 2.0f);
    if (!std::isfinite(enlarged) || enlarged <= 0.0f)
        return fieldSize;
    scaleX *= enlarged / fieldSize;
    scaleY *= enlarged / fieldSize;
    return enlarged;
}
