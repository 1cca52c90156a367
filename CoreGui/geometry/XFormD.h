#pragma once

#include <QPointF>

// Double-precision 2-D affine transform, for work that accumulates rounding
// in float (image rotation, fillet removal). Same layout and row-vector
// convention as XForm: (x, y) maps to (x m11 + y m21 + dx, x m12 + y m22 + dy).
struct XFormD {
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    QPointF map(const QPointF& p) const;
    // A (nearly) singular transform inverts to a huge but finite one.
    XFormD inverted() const;
    // Rotates all three rows in place, the offset included.
    void rotate(double angle);
    void translate(const QPointF& offset);
};
