#pragma once

#include "geometry/Point2.h"

#include <QList>

// Flattens cubic Bezier pieces to a chord error bound: the polyline never
// strays further than `bound` from the curve, on either side, and takes as
// few points as that allows, whatever the curve's size. A piece that is a
// circular arc (the quarters of a circle, a rounded corner) is cut in equal
// steps whose inner vertices sit just outside the arc, so that the polyline is
// as long as the arc: a small circle is burned at its whole circumference,
// not shortened by its chords. Any other piece is halved until each half is
// such an arc or lies within the bound of its chord.
class ChordFlattening
{
public:
    // A bound below 0.1 µm (or not a number) counts as 0.1 µm.
    explicit ChordFlattening(float bound);
    float bound() const { return limit; }

    // Appends p0, the inner points in curve order and p1, as flattenBezier does.
    void flatten(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, QList<Point2>& out) const;

private:
    struct Arc {
        double cx = 0.0;
        double cy = 0.0;
        double radius = 0.0;
        double start = 0.0; // angle of p0
        double sweep = 0.0; // signed, from p0 to p1
        double error = 0.0; // how far the piece itself strays from the circle
    };
    bool asArc(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, Arc& arc) const;
    void appendArc(const Arc& arc, QList<Point2>& out) const;
    // An arc in its steps, or else halved until each half is an arc or lies
    // within the bound of its chord.
    void appendPiece(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1, int depth,
                     QList<Point2>& out) const;

    float limit;
};
