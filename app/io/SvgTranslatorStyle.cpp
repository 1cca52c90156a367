// Properties of elements: their specified values, inheritance (through a
// use's copy to the use), paints and paint servers, display and visibility.
#include "io/SvgTranslator.h"

#include "io/SvgColor.h"
#include "io/SvgStyleSheet.h"

#include <QDomElement>

namespace {

// Patterns have no colour of their own: the shape goes on this layer colour.
const QColor kPatternColour(0x80, 0x80, 0x80);

bool isGradient(const QDomElement& element)
{
    const QString name = SVGTranslator::localName(element);
    return name == QLatin1String("linearGradient") || name == QLatin1String("radialGradient");
}

} // namespace

QString SVGTranslator::hrefOf(const QDomElement& element)
{
    // SVG 2 writes a plain href; older files the xlink one.
    QString reference = element.attribute(QStringLiteral("href"));
    if (reference.isEmpty())
        reference = element.attribute(QStringLiteral("xlink:href"));
    return reference.trimmed();
}

QDomElement SVGTranslator::elementById(const QString& reference) const
{
    const QString id = reference.startsWith(QLatin1Char('#')) ? reference.mid(1) : reference;
    return elementsById.value(id);
}

QString SVGTranslator::specifiedValue(const QDomElement& element, const QString& property) const
{
    QString value = svgDeclaredValue(element.attribute(QStringLiteral("style")), property);
    if (value.isEmpty()) {
        const QString rules = styleSheet.declarationsFor(element);
        if (!rules.isEmpty())
            value = svgDeclaredValue(rules, property);
    }
    if (value.isEmpty())
        value = element.attribute(property).trimmed();
    return value;
}

QString SVGTranslator::inheritedValue(const QDomElement& element, const QString& property) const
{
    // The content a use copies inherits from the use, not from where it is defined.
    qsizetype level = references.depth();
    for (QDomElement e = element; !e.isNull(); e = references.inheritanceParent(e, level)) {
        const QString value = specifiedValue(e, property);
        if (!value.isEmpty() && value.compare(QLatin1String("inherit"), Qt::CaseInsensitive) != 0)
            return value;
    }
    return {};
}

QColor SVGTranslator::currentColour(const QDomElement& element, qsizetype level) const
{
    for (QDomElement e = element; !e.isNull(); e = references.inheritanceParent(e, level)) {
        QColor colour;
        if (parseSvgColor(specifiedValue(e, QStringLiteral("color")), colour))
            return colour;
    }
    return QColor(Qt::black);
}

bool SVGTranslator::paintServerColour(const QDomElement& referrer, const QString& id, QColor& colour)
{
    // A gradient without stops takes those of the one it refers to; a chain
    // that comes back to a gradient on it paints nothing.
    const qsizetype outer = references.depth();
    bool found = false;
    QDomElement from = referrer;
    for (QDomElement server = elementById(id); !server.isNull(); server = elementById(hrefOf(server))) {
        if (references.leadsBack(from, server)) {
            noteLoop(server);
            break;
        }
        references.enter(server, from, false);
        from = server;
        found = serverColour(server, colour);
        if (found || !isGradient(server))
            break;
    }
    while (references.depth() > outer)
        references.leave();
    return found;
}

bool SVGTranslator::serverColour(const QDomElement& server, QColor& colour) const
{
    if (localName(server) == QLatin1String("pattern")) {
        colour = kPatternColour;
        return true;
    }
    if (!isGradient(server))
        return false;
    // The first stop's colour.
    for (QDomElement stop = server.firstChildElement(); !stop.isNull(); stop = stop.nextSiblingElement()) {
        if (localName(stop) != QLatin1String("stop"))
            continue;
        const SvgPaint paint = parseSvgPaint(specifiedValue(stop, QStringLiteral("stop-color")));
        colour = paint.kind == SvgPaint::Kind::Colour       ? paint.colour
               : paint.kind == SvgPaint::Kind::CurrentColor ? currentColour(stop, references.depth())
                                                            : QColor(Qt::black);
        return true;
    }
    return false;
}

bool SVGTranslator::zeroOpacity(const QDomElement& element, const QString& property) const
{
    QString text = inheritedValue(element, property);
    const bool percent = text.endsWith(QLatin1Char('%'));
    if (percent)
        text.chop(1);
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && value <= 0.0;
}

SvgPaintUse SVGTranslator::resolvePaint(const QDomElement& element, const QString& property, QColor& colour)
{
    qsizetype level = references.depth();
    for (QDomElement e = element; !e.isNull(); e = references.inheritanceParent(e, level)) {
        const SvgPaint paint = parseSvgPaint(specifiedValue(e, property));
        switch (paint.kind) {
        case SvgPaint::Kind::Inherit:
        case SvgPaint::Kind::Invalid: // an unreadable value is ignored: inherited
            continue;
        case SvgPaint::Kind::None:
            return SvgPaintUse::None;
        case SvgPaint::Kind::Colour:
            colour = paint.colour;
            return paint.transparent ? SvgPaintUse::Transparent : SvgPaintUse::Painted;
        case SvgPaint::Kind::CurrentColor:
            colour = currentColour(e, level);
            return SvgPaintUse::Painted;
        case SvgPaint::Kind::Server:
            if (paintServerColour(e, paint.reference, colour))
                return SvgPaintUse::Painted;
            if (paint.fallback == SvgPaint::Kind::Colour)
                colour = paint.fallbackColour;
            else if (paint.fallback == SvgPaint::Kind::CurrentColor)
                colour = currentColour(e, level);
            else
                return SvgPaintUse::None;
            return SvgPaintUse::Painted;
        }
    }
    return SvgPaintUse::NotGiven;
}

SvgPaintUse SVGTranslator::visiblePaint(const QDomElement& element, const QString& property, QColor& colour)
{
    const SvgPaintUse use = resolvePaint(element, property, colour);
    if (use == SvgPaintUse::NotGiven || use == SvgPaintUse::None)
        return use;
    return zeroOpacity(element, property + QStringLiteral("-opacity")) ? SvgPaintUse::Transparent : use;
}

bool SVGTranslator::elementColor(const QDomElement& element, QColor& colour, bool& none, bool* transparent)
{
    // A painted stroke decides the layer, else a painted fill; the fill is
    // black unless given, the stroke none. A paint without opacity paints nothing.
    QColor stroke;
    const SvgPaintUse strokeUse = visiblePaint(element, QStringLiteral("stroke"), stroke);
    if (transparent)
        *transparent = strokeUse == SvgPaintUse::Transparent;
    if (strokeUse == SvgPaintUse::Painted) {
        colour = stroke;
        none = false;
        return true;
    }
    QColor fill = Qt::black;
    SvgPaintUse fillUse = visiblePaint(element, QStringLiteral("fill"), fill);
    if (fillUse == SvgPaintUse::NotGiven && zeroOpacity(element, QStringLiteral("fill-opacity")))
        fillUse = SvgPaintUse::Transparent; // the default black fill, without opacity
    if (transparent && fillUse == SvgPaintUse::Transparent)
        *transparent = true;
    if (fillUse != SvgPaintUse::NotGiven) {
        none = fillUse != SvgPaintUse::Painted;
        if (!none)
            colour = fill;
        return !none;
    }
    none = false;
    if (!colour.isValid())
        colour = QColor(Qt::black);
    return false;
}

bool SVGTranslator::isDisplayed(const QDomElement& element) const
{
    return specifiedValue(element, QStringLiteral("display")).compare(QLatin1String("none"), Qt::CaseInsensitive) != 0;
}

bool SVGTranslator::isVisible(const QDomElement& element) const
{
    const QString visibility = inheritedValue(element, QStringLiteral("visibility")).toLower();
    return visibility != QLatin1String("hidden") && visibility != QLatin1String("collapse");
}

float SVGTranslator::fontSizeOf(const QDomElement& element) const
{
    return fontSizeOf(element, references.depth());
}

float SVGTranslator::fontSizeOf(const QDomElement& element, qsizetype level) const
{
    constexpr float kMediumSize = 16.0f;
    const QDomElement parent = element.isNull() ? QDomElement() : references.inheritanceParent(element, level);
    const QString text = element.isNull() ? QString() : specifiedValue(element, QStringLiteral("font-size"));
    if (element.isNull())
        return kMediumSize;
    float value = 0.0f;
    SvgUnit unit = SvgUnit::None;
    if (text.isEmpty() || !parseLength(text, value, unit) || value <= 0.0f || text.front().isLetter())
        return parent.isNull() ? kMediumSize : fontSizeOf(parent, level);
    const float parentSize = parent.isNull() ? kMediumSize : fontSizeOf(parent, level);
    if (unit == SvgUnit::Em || unit == SvgUnit::Percent)
        return value * (unit == SvgUnit::Em ? parentSize : parentSize / 100.0f);
    SvgLengthBasis basis;
    basis.fontSize = parentSize;
    basis.rootWidth = rootViewportSize.x;
    basis.rootHeight = rootViewportSize.y;
    return units.toUser(value, unit, SvgAxis::Y, basis);
}

SvgLengthBasis SVGTranslator::lengthBasis(const QDomElement& element) const
{
    SvgLengthBasis basis;
    basis.fontSize = fontSizeOf(element);
    basis.rootFontSize = fontSizeOf(element.ownerDocument().documentElement());
    basis.viewportWidth = viewportSize.x;
    basis.viewportHeight = viewportSize.y;
    basis.rootWidth = rootViewportSize.x;
    basis.rootHeight = rootViewportSize.y;
    return basis;
}

float SVGTranslator::lengthAttribute(const QDomElement& element, const QString& name, SvgAxis axis, float fallback,
                                     bool* given) const
{
    float value = 0.0f;
    SvgUnit unit = SvgUnit::None;
    const QString text = element.attribute(name).trimmed();
    const bool read = !text.isEmpty() && parseLength(text, value, unit) && (text.front().isDigit() || text.front() == QLatin1Char('.') || text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'));
    if (given)
        *given = read;
    return read ? units.toUser(value, unit, axis, lengthBasis(element)) : fallback;
}
