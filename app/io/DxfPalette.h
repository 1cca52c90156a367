#pragma once

#include <QColor>

#include <array>

// The AutoCAD Color Index: the 256 colours a DXF colour number names (0 is
// "by block" and 7 the drawing colour, both black here). Shared by the DXF
// reader and writer.
extern const std::array<QRgb, 256> aciPalette;

// The colour of an index 0 to 255; an invalid colour outside that range.
QColor aciColor(int index);

// The index 1 to 255 nearest to a colour: an exact match first, else the
// smallest sum of squared channel differences (the lower index on ties).
// Black gives 7, the drawing colour, rather than "by block".
int nearestAciColor(const QColor& colour);
