// Properties of elements: their specified values, inheritance (through a
// use's copy to the use), paints and paint servers, display and visibility.
#include "io/SvgTranslator.h"

#include "io/SvgColor.h"
#include "io/SvgStyleSheet.h"

#include <QDomElement>

namespace {

// Gradients refer to others for their stops; a chain longer than this is a loop.
constexpr int kMaxServerReferences = 16;

// Patterns have no colour of their own: the shape goes on this layer colour.
const QColor kPatternColour(0x80, 0x80, 0x80);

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
        const QString classes = svgClassStyle(element, classRules);
        if (!classes.isEmpty())
            value = svgDeclaredValue(classes, property);
    }
    if (value.isEmpty())
        value = element.attribute(property).trimmed();
    return value;
}

QDomElement SVGTranslator::inheritanceParent(const QDomElement& element) const
{
    // The content a use copies inherits from the use, not from where it is defined.
    for (auto it = copyChain.crbegin(); it != copyChain.crend(); ++it) {
        if (it->first == element)
            return it->second;
    }
    return element.parentNode().toElement();
}

QString SVGTranslator::inheritedValue(const QDomElement& element, const QString& property) const
{
    for (QDomElement e = element; !e.isNull(); e = inheritanceParent(e)) {
        const QString value = specifiedValue(e, property);
        if (!value.isEmpty() && value.compare(QLatin1String("inherit"), Qt::CaseInsensitive) != 0)
            return value;
    }
    return {};
}

QColor SVGTranslator::currentColour(const QDomElement& element) const
{
    for (QDomElement e = element; !e.isNull(); e = inheritanceParent(e)) {
        QColor colour;
        if (parseSvgColor(specifiedValue(e, QStringLiteral("color")), colour))
            return colour;
    }
    return QColor(Qt::black);
}

bool SVGTranslator::paintServerColour(const QString& id, QColor& colour) const
{
    QDomElement server = elementById(id);
    for (int step = 0; step < kMaxServerReferences && !server.isNull(); ++step) {
        const QString name = localName(server);
        if (name == QLatin1String("pattern")) {
            colour = kPatternColour;
            return true;
        }
        if (name != QLatin1String("linearGradient") && name != QLatin1String("radialGradient"))
            return false;
        // The first stop's colour; a gradient without stops takes those of the one it refers to.
        for (QDomElement stop = server.firstChildElement(); !stop.isNull(); stop = stop.nextSiblingElement()) {
            if (localName(stop) != QLatin1String("stop"))
                continue;
            const SvgPaint paint = parseSvgPaint(specifiedValue(stop, QStringLiteral("stop-color")));
            colour = paint.kind == SvgPaint::Kind::Colour       ? paint.colour
                   : paint.kind == SvgPaint::Kind::CurrentColor ? currentColour(stop)
                                                                : QColor(Qt::black);
            return true;
        }
        server = elementById(hrefOf(server));
    }
    return false;
}

bool SVGTranslator::resolvePaint(const QDomElement& element, const QString& property, QColor& colour, bool& none) const
{
    for (QDomElement e = element; !e.isNull(); e = inheritanceParent(e)) {
        const SvgPaint paint = parseSvgPaint(specifiedValue(e, property));
        switch (paint.kind) {
        case SvgPaint::Kind::Inherit:
        case SvgPaint::Kind::Invalid: // an unreadable value is ignored: inherited
            continue;
        case SvgPaint::Kind::None:
            none = true;
            return true;
        case SvgPaint::Kind::Colour:
            colour = paint.colour;
            none = false;
            return true;
        case SvgPaint::Kind::CurrentColor:
            colour = currentColour(e);
            none = false;
            return true;
        case SvgPaint::Kind::Server:
            none = false;
            if (paintServerColour(paint.reference, colour))
                return true;
            none = paint.fallback == SvgPaint::Kind::None || paint.fallback == SvgPaint::Kind::Invalid;
            if (paint.fallback == SvgPaint::Kind::Colour)
                colour = paint.fallbackColour;
            else if (paint.fallback == SvgPaint::Kind::CurrentColor)
                colour = currentColour(e);
            return true;
        }
    }
    return false;
}

bool SVGTranslator::elementColor(const QDomElement& element, QColor& colour, bool& none) const
{
    // A painted stroke decides the layer, else a painted fill; the fill is
    // black unless given, the stroke none.
    QColor stroke;
    bool strokeNone = true;
    const bool strokeGiven = resolvePaint(element, QStringLiteral("stroke"), stroke, strokeNone);
    if (strokeGiven && !strokeNone) {
        colour = stroke;
        none = false;
        return true;
    }
    QColor fill;
    bool fillNone = false;
    if (resolvePaint(element, QStringLiteral("fill"), fill, fillNone)) {
        none = fillNone;
        if (!fillNone)
            colour = fill;
        return !fillNone;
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
    constexpr float kMediumSize = 16.0f;
    const QDomElement parent = element.isNull() ? QDomElement() : inheritanceParent(element);
    const QString text = element.isNull() ? QString() : specifiedValue(element, QStringLiteral("font-size"));
    if (element.isNull())
        return kMediumSize;
    float value = 0.0f;
    SvgUnit unit = SvgUnit::None;
    if (text.isEmpty() || !parseLength(text, value, unit) || value <= 0.0f || text.front().isLetter())
        return parent.isNull() ? kMediumSize : fontSizeOf(parent);
    const float parentSize = parent.isNull() ? kMediumSize : fontSizeOf(parent);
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
