#pragma once

#include <QByteArray>
#include <QString>

class PathShape;

// The SVG text of an encoded symbol, and its reading back into outlines.

struct BarCodeSvgResult {
    QByteArray svg; // empty on failure
    QString error;  // the encoder's message on failure
};

// Encodes content with zint (symbology number, options as zint takes them).
// Warnings count as failures.
BarCodeSvgResult zintBarCodeSvg(const QByteArray& content, int symbology, int option1, int option2, int option3,
                                bool showText, int inputMode);
// Draws marker id (decimal content) of an OpenCV predefined dictionary, one
// 10-unit square per module, runs of equal rows merged into one rectangle.
BarCodeSvgResult markerBarCodeSvg(const QByteArray& content, int dictionary);

// Reads the paths and texts of such an SVG into one path in SVG units with y
// pointing up (texts become glyph outlines). None when nothing was drawn or
// the SVG is malformed.
PathShape* importBarCodeSvg(const QByteArray& svg);
