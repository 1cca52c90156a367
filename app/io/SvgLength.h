#pragma once

#include <QString>

// The unit of an SVG length, by its suffix; None for no suffix or any text
// that is not exactly one of the others (a blank before the unit included).
enum class SvgUnit : int {
    None = 0, Mm = 1, Cm = 2, In = 3, Px = 4, Pt = 5, Pc = 6, Percent = 7,
    Q, Em, Ex, Ch, Rem, Vw, Vh, Vmin, Vmax
};

// Which viewport side a percentage refers to: width, height, or the
// normalised diagonal (sqrt((w² + h²) / 2)) for radii and the like.
enum class SvgAxis { X, Y, Diagonal };

// What relative lengths refer to, in user units.
struct SvgLengthBasis {
    float fontSize = 16.0f;     // of the element (em; ex and ch are half of it)
    float rootFontSize = 16.0f; // of the root element (rem)
    float viewportWidth = 0.0f; // of the nearest viewport (percentages)
    float viewportHeight = 0.0f;
    float rootWidth = 0.0f; // of the outermost viewport (vw, vh, vmin, vmax)
    float rootHeight = 0.0f;
};

// What separates the values of a list (position lists, a viewBox): a comma
// or ASCII white space, as the expression [\s,] matches.
constexpr bool isSvgListSeparator(QChar c)
{
    return c == u',' || c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads a length: trailing characters that are neither digits nor '.' are
// the unit, the rest is the number (0 when it does not convert). An empty
// text gives 0, None and false; a text starting with "NaN" or a number that
// is not a finite float gives false and leaves both outputs untouched.
bool parseSvgLength(QStringView text, float& value, SvgUnit& unit);

// The three conversions of lengths into millimetres that the SVG reader uses,
// for one document's pixel size.
struct SvgUnitScale {
    float mmPerPoint = 25.4f / 72.0f;
    float mmPerPixel = 25.4f / 96.0f;
    // The size of a user unit of the root: a pixel, unless the root has no
    // viewBox, where its width's unit is the user unit (10 in a root 10mm wide
    // are 10 mm), so that absolute lengths in it keep their size.
    float mmPerUser = 25.4f / 96.0f;

    // Physical lengths: x and y of a viewport and of "use", letter spacing.
    float lengthToMm(float n, SvgUnit unit) const;
    // Lengths inside user space: px and unitless stay user units, absolute
    // units are converted at the root's user unit size; relative units are
    // taken as plain numbers (toUser resolves them).
    float userLength(float n, SvgUnit unit) const;
    // Any length in user units, relative ones against the basis.
    float toUser(float n, SvgUnit unit, SvgAxis axis, const SvgLengthBasis& basis) const;
    // The width and height of a viewport: millimetres per unit.
    float viewportFactor(float n, SvgUnit unit) const;
};
