#include "io/SvgColor.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

void setRgb(QColor& colour, int red, int green, int blue)
{
    colour.setRgb(red, green, blue, colour.isValid() ? colour.alpha() : 255);
}

// Clamped before the conversion: a value past the integers' range has no
// integer to clamp.
int channel(double value)
{
    return int(std::lround(std::clamp(value, 0.0, 255.0)));
}

// The parts of a functional notation's arguments: commas, blanks and '/' separate.
QStringList functionArguments(const QString& text, qsizetype open)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,/]+"));
    if (!text.endsWith(QLatin1Char(')')))
        return {};
    return text.mid(open + 1, text.size() - open - 2).split(separators, Qt::SkipEmptyParts);
}

bool readNumber(const QString& text, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

// rgb() and rgba(): a percentage p is p * 255 / 100, else a number; both clamped.
bool readRgbFunction(const QStringList& parts, QColor& colour)
{
    if (parts.size() != 3 && parts.size() != 4)
        return false;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        QString part = parts[i];
        const bool percent = part.endsWith(QLatin1Char('%'));
        if (percent)
            part.chop(1);
        double value = 0.0;
        if (!readNumber(part, value))
            return false;
        // Percentages truncate, as the import always read them.
        rgb[i] = percent ? int(std::clamp(value * 255.0 / 100.0, 0.0, 255.0)) : channel(value);
    }
    setRgb(colour, rgb[0], rgb[1], rgb[2]);
    return true;
}

// The hue in degrees: a plain number is degrees, or with deg, grad, rad or turn.
bool readHue(QString text, double& degrees)
{
    static const std::pair<const char*, double> units[] = {
        {"deg", 1.0}, {"grad", 0.9}, {"rad", 180.0 / M_PI}, {"turn", 360.0}};
    double factor = 1.0;
    for (const auto& [suffix, perUnit] : units) {
        if (text.endsWith(QLatin1String(suffix))) {
            text.chop(qsizetype(qstrlen(suffix)));
            factor = perUnit;
            break;
        }
    }
    if (!readNumber(text, degrees))
        return false;
    degrees = std::fmod(degrees * factor, 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    return true;
}

bool readPercent(QString text, double& fraction)
{
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    if (!readNumber(text, fraction))
        return false;
    fraction = std::clamp(fraction, 0.0, 100.0) / 100.0;
    return true;
}

// hsl() and hsla(), converted as CSS Color defines.
bool readHslFunction(const QStringList& parts, QColor& colour)
{
    double hue = 0.0, saturation = 0.0, lightness = 0.0;
    if ((parts.size() != 3 && parts.size() != 4) || !readHue(parts[0], hue) || !readPercent(parts[1], saturation)
        || !readPercent(parts[2], lightness))
        return false;
    auto component = [&](double n) {
        const double k = std::fmod(n + hue / 30.0, 12.0);
        const double a = saturation * std::min(lightness, 1.0 - lightness);
        return lightness - a * std::max(-1.0, std::min({k - 3.0, 9.0 - k, 1.0}));
    };
    setRgb(colour, channel(component(0.0) * 255.0), channel(component(8.0) * 255.0), channel(component(4.0) * 255.0));
    return true;
}

// #rgb, #rgba, #rrggbb and #rrggbbaa (CSS order: the alpha last, unlike the toolkit's).
bool readHex(const QString& text, QColor& colour)
{
    const QString digits = text.mid(1);
    bool ok = false;
    const uint v = digits.toUInt(&ok, 16);
    if (!ok)
        return false;
    switch (digits.size()) {
    case 3:
        setRgb(colour, int((v >> 8) & 0xf) * 17, int((v >> 4) & 0xf) * 17, int(v & 0xf) * 17);
        return true;
    case 4:
        setRgb(colour, int((v >> 12) & 0xf) * 17, int((v >> 8) & 0xf) * 17, int((v >> 4) & 0xf) * 17);
        return true;
    case 6:
        setRgb(colour, int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
        return true;
    case 8:
        setRgb(colour, int((v >> 24) & 0xff), int((v >> 16) & 0xff), int((v >> 8) & 0xff));
        return true;
    default:
        return false;
    }
}

// Whether a colour text that parseSvgColor reads gives an alpha of zero: the
// fourth digit or pair of a hexadecimal colour, the fourth part of a function.
bool hasZeroAlpha(const QString& input)
{
    QString text = input.trimmed().toLower();
    if (const qsizetype icc = text.indexOf(QLatin1String("icc-color(")); icc > 0)
        text = text.left(icc).trimmed();
    if (text.startsWith(QLatin1Char('#')))
        return (text.size() == 5 && text.endsWith(QLatin1Char('0'))) || (text.size() == 9 && text.endsWith(QLatin1String("00")));
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open <= 0)
        return false;
    const QStringList parts = functionArguments(text, open);
    if (parts.size() != 4)
        return false;
    QString alpha = parts[3];
    if (alpha.endsWith(QLatin1Char('%')))
        alpha.chop(1);
    double value = 1.0;
    return readNumber(alpha, value) && value <= 0.0;
}

} // namespace

bool parseSvgColor(const QString& input, QColor& colour)
{
    QString text = input.trimmed();
    // An ICC colour follows the sRGB one, which every renderer may use.
    if (const qsizetype icc = text.indexOf(QLatin1String("icc-color("), 0, Qt::CaseInsensitive); icc > 0)
        text = text.left(icc).trimmed();
    if (text.isEmpty())
        return false;
    if (text.startsWith(QLatin1Char('#')))
        return readHex(text, colour);
    const QString lower = text.toLower();
    const qsizetype open = lower.indexOf(QLatin1Char('('));
    if (open > 0) {
        const QString function = lower.left(open).trimmed();
        const QStringList parts = functionArguments(lower, open);
        if (function == QLatin1String("rgb") || function == QLatin1String("rgba"))
            return readRgbFunction(parts, colour);
        if (function == QLatin1String("hsl") || function == QLatin1String("hsla"))
            return readHslFunction(parts, colour);
        return false;
    }
    // The toolkit's table holds SVG's keywords and "transparent", which paints nothing.
    if (lower == QLatin1String("transparent") || !QColor::isValidColorName(lower))
        return false;
    const QColor named = QColor::fromString(lower);
    setRgb(colour, named.red(), named.green(), named.blue());
    return true;
}

SvgPaint parseSvgPaint(const QString& input)
{
    const QString text = input.trimmed();
    SvgPaint paint;
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        paint.kind = SvgPaint::Kind::None;
    } else if (text.compare(QLatin1String("currentColor"), Qt::CaseInsensitive) == 0) {
        paint.kind = SvgPaint::Kind::CurrentColor;
    } else if (text.compare(QLatin1String("inherit"), Qt::CaseInsensitive) == 0) {
        paint.kind = SvgPaint::Kind::Inherit;
    } else if (text.startsWith(QLatin1String("url("), Qt::CaseInsensitive)) {
        const qsizetype close = text.indexOf(QLatin1Char(')'));
        if (close < 0)
            return paint;
        QString reference = text.mid(4, close - 4).trimmed();
        if (reference.size() >= 2 && (reference.startsWith(QLatin1Char('"')) || reference.startsWith(QLatin1Char('\''))))
            reference = reference.mid(1, reference.size() - 2);
        paint.kind = SvgPaint::Kind::Server;
        paint.reference = reference.startsWith(QLatin1Char('#')) ? reference.mid(1) : QString();
        const QString rest = text.mid(close + 1).trimmed();
        if (!rest.isEmpty()) {
            const SvgPaint fallback = parseSvgPaint(rest);
            if (fallback.kind == SvgPaint::Kind::Colour || fallback.kind == SvgPaint::Kind::None
                || fallback.kind == SvgPaint::Kind::CurrentColor) {
                paint.fallback = fallback.transparent ? SvgPaint::Kind::None : fallback.kind;
                paint.fallbackColour = fallback.colour;
            }
        }
    } else if (text.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0) {
        paint.kind = SvgPaint::Kind::Colour;
        paint.colour = QColor(Qt::black);
        paint.transparent = true;
    } else if (parseSvgColor(text, paint.colour)) {
        paint.kind = SvgPaint::Kind::Colour;
        paint.transparent = hasZeroAlpha(text);
    }
    return paint;
}

QString svgDeclaredValue(const QString& declarations, const QString& property)
{
    // Read in place: a style attribute is asked for each property of each
    // element (and again for its descendants), so no declaration is copied;
    // most elements have none at all.
    if (declarations.isEmpty())
        return {};
    QStringView found;
    for (const QStringView declaration : QStringView(declarations).tokenize(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0 || declaration.left(colon).trimmed().compare(property, Qt::CaseInsensitive) != 0)
            continue;
        QStringView value = declaration.mid(colon + 1).trimmed();
        if (value.endsWith(QLatin1String("!important"), Qt::CaseInsensitive))
            value = value.chopped(10).trimmed();
        found = value;
    }
    return found.toString();
}
