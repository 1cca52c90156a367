#pragma once

#include <QColor>
#include <QString>

// An SVG colour in any CSS form: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa",
// "rgb()" and "rgba()" with integers or percentages (commas or blanks, an
// alpha after '/' or a fourth part), "hsl()" and "hsla()" (the hue in degrees
// by default or with deg, rad, grad or turn; saturation and lightness
// clamped to 0..100 % as CSS does), one of the colour keywords (case
// ignored), and a colour followed by an "icc-color(...)" (its sRGB colour is
// used). Only red, green and blue are set; a colour that was invalid becomes
// opaque. False for any other text ("currentColor" and "transparent"
// included: they are no colour of their own).
bool parseSvgColor(const QString& text, QColor& colour);

// A fill or stroke value as SVG reads it.
struct SvgPaint {
    enum class Kind { Colour, None, CurrentColor, Server, Inherit, Invalid };
    Kind kind = Kind::Invalid;
    QColor colour;     // of Colour
    bool transparent = false; // a Colour of no opacity ("transparent", an alpha of 0): it paints nothing
    QString reference; // of Server: the id that url(#id) names
    // What a Server whose reference does not resolve falls back to: Colour,
    // None or CurrentColor; Invalid when no fallback was given.
    Kind fallback = Kind::Invalid;
    QColor fallbackColour;
};

// "none", "currentColor", "inherit", "url(#id)" with an optional fallback,
// or a colour (parseSvgColor, or "transparent"); anything else is Invalid, which SVG ignores
// (the value is then inherited as if not given).
SvgPaint parseSvgPaint(const QString& text);

// The value of the last declaration of property in a declaration list
// ("fill: red; stroke:#00f"), trimmed and without "!important"; empty when
// the property is not declared. Property names ignore case.
QString svgDeclaredValue(const QString& declarations, const QString& property);
