#pragma once

#include <QPointF>

#include <array>

// Scale, bulge and trapezoid factors of the two galvo axes (1 means no
// correction) from the measured marks of a test pattern: a 3 x 3 grid of
// marks, the pattern's size a fraction of the field, centred in it. The bulge
// follows the cosine profile of the drivers' correction table (3 degrees).
// All arithmetic is in 32-bit floats.
class GalvoCorrectionSolver
{
public:
    // The field size S (mm) and the pattern's fraction F of it; every mark
    // at its nominal place ((c - 1) h, (r - 1) h with h = S F / 2).
    void setup(float fieldSize, float patternFraction);
    // Mark of column c and row r (0 to 2), in mm from the centre mark.
    void setMeasured(int column, int row, QPointF point);
    // Computes the six results from the eight outer marks and logs them.
    // False, keeping the results as they were, when the pattern's width or
    // height or the bulge profile's rise is 0, or a result is not a number.
    bool solve();
    // Enlarges the field when both scales are below 1: the largest even whole
    // number of mm not above S over the larger scale, with both scales taken
    // in the same proportion. Returns the field size to use.
    float maximizedFieldSize();
    // The measured pattern: the mean width of rows 0 and 2 and the mean
    // height of columns 0 and 2, in mm.
    float measuredWidth() const;
    float measuredHeight() const;

    float fieldSize = 0.0f;
    float patternFraction = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float trapezoidX = 1.0f;
    float trapezoidY = 1.0f;
    float bulgeX = 1.0f;
    float bulgeY = 1.0f;
    // Entry 3 c + r.
    std::array<QPointF, 9> measured{};

private:
    float x(int column, int row) const { return float(measured[size_t(3 * column + row)].x()); }
    float y(int column, int row) const { return float(measured[size_t(3 * column + row)].y()); }
};
