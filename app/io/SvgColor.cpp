#include "io/SvgColor.h"

#include <QStringList>

namespace {

void setRgb(QColor& colour, int red, int green, int blue)
{
    colour.setRgb(red, green, blue, colour.isValid() ? colour.alpha() : 255);
}

int hexDigit(QChar c)
{
    bool ok = false;
    const int value = QString(c).toInt(&ok, 16);
    return ok ? value : 0;
}

// rgb(): a percentage p is p * 255 / 100 truncated, else a decimal integer.
bool readRgbFunction(const QString& text, QColor& colour)
{
    const QStringList parts = text.mid(4, text.size() - 5).split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        const QString part = parts[i].trimmed();
        if (part.endsWith(QLatin1Char('%')))
            channel[i] = int(part.chopped(1).toDouble() * 255.0 / 100.0);
        else
            channel[i] = part.toInt();
        channel[i] = std::clamp(channel[i], 0, 255);
    }
    setRgb(colour, channel[0], channel[1], channel[2]);
    return true;
}

} // namespace

bool parseSvgColor(const QString& input, QColor& colour)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return false;
    if (text.startsWith(QLatin1Char('#'))) {
        if (text.size() == 4) {
            setRgb(colour, hexDigit(text[1]) * 17, hexDigit(text[2]) * 17, hexDigit(text[3]) * 17);
            return true;
        }
        const uint v = text.mid(1).toUInt(nullptr, 16); // 0 when unreadable
        setRgb(colour, int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
        return true;
    }
    if (text.startsWith(QLatin1String("rgb(")))
        return readRgbFunction(text, colour);
    // The toolkit's table holds SVG's keywords and "transparent", which SVG's does not.
    const QString name = text.toLower();
    if (name == QLatin1String("transparent") || !QColor::isValidColorName(name))
        return false;
    const QColor named = QColor::fromString(name);
    setRgb(colour, named.red(), named.green(), named.blue());
    return true;
}

bool svgStyleColor(const QString& declarations, QColor& colour, bool& none)
{
    bool fillNone = false;
    bool strokeParsed = false;
    bool fillParsed = false;
    QColor fill;
    for (const QString& raw : declarations.split(QLatin1Char(';'))) {
        const QString declaration = raw.trimmed();
        const QString value = declaration.section(QLatin1Char(':'), 1, 1);
        if (declaration.startsWith(QLatin1String("stroke:"))) {
            if (value == QLatin1String("none"))
                continue;
            QColor stroke = colour;
            strokeParsed = parseSvgColor(value, stroke);
            if (strokeParsed)
                colour = stroke;
            break;
        }
        if (declaration.startsWith(QLatin1String("fill:"))) {
            if (value == QLatin1String("none")) {
                fillNone = true;
                continue;
            }
            QColor parsed = colour;
            if (parseSvgColor(value, parsed)) {
                fill = parsed;
                fillParsed = true;
            }
        }
    }
    if (!strokeParsed && fillParsed)
        colour = fill;
    const bool parsed = strokeParsed || fillParsed;
    if (parsed)
        none = false;
    else if (fillNone)
        none = true;
    return parsed;
}
