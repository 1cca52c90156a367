#pragma once

#include <QString>

// The unit of an SVG length, by its suffix; None for no suffix or any text
// that is not exactly one of the others (a blank before the unit included).
enum class SvgUnit : int { None = 0, Mm = 1, Cm = 2, In = 3, Px = 4, Pt = 5, Pc = 6, Percent = 7 };

// Reads a length: trailing characters that are neither digits nor '.' are
// the unit, the rest is the number (0 when it does not convert). An empty
// text gives 0, None and false; a text starting with "NaN" or a number that
// is not a finite float gives false and leaves both outputs untouched.
bool parseSvgLength(const QString& text, float& value, SvgUnit& unit);

// The three conversions of lengths into millimetres that the SVG reader uses,
// for one document's pixel size.
struct SvgUnitScale {
    float mmPerPoint = 25.4f / 72.0f;
    float mmPerPixel = 25.4f / 96.0f;

    // Physical lengths: x and y of a viewport and of "use", letter spacing.
    float lengthToMm(float n, SvgUnit unit) const;
    // Lengths inside user space: px and unitless stay user units.
    float userLength(float n, SvgUnit unit) const;
    // The width and height of a viewport: millimetres per unit.
    float viewportFactor(float n, SvgUnit unit) const;
};
