#pragma once

#include "geometry/Point2.h"
#include "geometry/XForm.h"
#include "shapes/path/PathGeometry.h"

#include <QString>
#include <QStringList>

// The pieces of SVG path data and point lists: the tokenizer and the path
// building steps. Points come in user units and are stored mapped through the
// element's composed transform (document millimetres).

// Single command letters and number texts: "M10-20.5.5e-3" gives M, 10,
// -20.5 and .5e-3. White space and ',' separate; a sign starts a number
// unless it follows an exponent; a second '.' starts a new number. A number
// written as a sign followed by "nan(ind)" is dropped. Any other character
// is a token of its own, neither command nor number, where readers stop.
QStringList tokenizeSvgPath(const QString& text);

// A number token's value; 0 for a token that is not a finite float.
float svgNumber(const QString& token);

// Appends a line to the mapped point, unless it equals the last vertex.
void appendLineTo(const Point2& p, const XForm& xf, PathGeometry& path);
// Appends a cubic; one whose control points sit on its ends (within 0.0001)
// becomes a line.
void appendCubicTo(const Point2& c1, const Point2& c2, const Point2& end, const XForm& xf, PathGeometry& path);
// Appends the elliptical arc from p1 to p2 as cubics (SVG's endpoint form:
// radii, x-axis rotation in degrees, large-arc and sweep flags, non-zero for
// set). Radii too small for the chord grow; a degenerate arc becomes a line.
void svgArcToBeziers(const Point2& p1, const Point2& p2, float& rx, float& ry, float rotationDegrees, float largeArc,
                     float sweep, const XForm& xf, PathGeometry& path);
// The signed angle from u to v in radians.
double svgVectorAngle(double ux, double uy, double vx, double vy);
