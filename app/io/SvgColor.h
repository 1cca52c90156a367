#pragma once

#include <QColor>
#include <QString>

// An SVG paint colour: "#rgb", "#rrggbb" (any other length after '#' is read
// as one hexadecimal number), "rgb(r, g, b)" with integers or percentages, or
// one of SVG's 147 colour keywords (case ignored). Only red, green and blue
// are set; a colour that was invalid becomes opaque. False for an empty text,
// a keyword outside the table, or an rgb() without exactly three parts.
bool parseSvgColor(const QString& text, QColor& colour);

// The colour of a declaration list ("fill:red;stroke:#00f"): a stroke colour
// wins over a fill colour; none is set when the fill is "none" and nothing
// parsed, cleared when anything parsed. True when a colour was set.
bool svgStyleColor(const QString& declarations, QColor& colour, bool& none);
