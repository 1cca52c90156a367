#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>

#include <array>

// The bilinear map of a quadrilateral, inverted: which (s, t) of the unit
// square lands on a given point, when P0 is (0, 0), P1 (1, 0), P2 (1, 1) and
// P3 (0, 1). The warp and deform resamplers invert every target sample
// through it, in double precision.
struct BilinearQuad {
    BilinearQuad() = default;
    explicit BilinearQuad(const std::array<QPointF, 4>& corners);

    // False when the point has no usable preimage: a discriminant below 1e-4
    // (the quadrilateral folds or collapses there) or a point on the edge
    // P0-P1 (the quadratic's constant term below 1e-4). s and t may still lie
    // outside the unit square when true.
    bool invert(const QPointF& point, double& s, double& t) const;

    // The area the map covers, folds counted once per layer: the integral of
    // the Jacobian's magnitude over the unit square. For a quadrilateral that
    // does not fold this is its plain area; one with a corner dragged across a
    // neighbour (self-intersecting, where the plain shoelace sum can cancel to
    // 0) still covers the area of both its lobes. 0 only when every corner
    // lies on one line.
    double coveredArea() const;

    QPointF p0;
    QPointF e; // P1 - P0
    QPointF f; // P3 - P0
    QPointF g; // P0 - P1 + P2 - P3
};

// Where an inverted sample reads the source: the source pixel
// (truncate((s + column) * scaleX), truncate((t + row) * scaleY)); a whole
// image warp uses column = row = 0 and the image size as scale, a deform grid
// cell its place in the grid and the size of one cell.
struct QuadSource {
    const QImage* image = nullptr; // Format_ARGB32
    double column = 0.0;
    double row = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

// The target pixel (x, y) from four sub-samples at (x + 0.33 + 0.33 i,
// y + 0.33 + 0.33 j): each inverted through the quadrilateral, kept when
// 0 <= s < 1 and 0 <= t < 1 and its source pixel lies inside the source, and
// the kept ones averaged per channel (integer division). False when none was
// kept; pixel is then untouched.
bool sampleQuadPixel(const BilinearQuad& quad, const QuadSource& source, int x, int y, QRgb& pixel);
