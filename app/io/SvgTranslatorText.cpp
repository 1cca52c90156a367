// Text elements: one text shape per run, or per character when a text or
// tspan gives several x positions.
#include "io/SvgTranslator.h"

#include "io/SvgStyleSheet.h"
#include "io/SvgTextStyle.h"

#include "prefs/Preferences.h"
#include "base/RenderPreferences.h"
#include "shapes/GroupShape.h"
#include "shapes/text/TextShape.h"

#include <QDomElement>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

// A size or position as user units (px stays as it is); 0 when unreadable.
float userNumber(const SVGTranslator& translator, const QString& text, bool* ok = nullptr)
{
    float value = 0.0f;
    SvgUnit unit = SvgUnit::None;
    const bool read = SVGTranslator::parseLength(text, value, unit);
    if (ok)
        *ok = read;
    if (!read)
        return 0.0f;
    return unit == SvgUnit::Px ? value : translator.userLength(value, unit);
}

// Position lists separate at blanks and commas.
QList<float> positionList(const SVGTranslator& translator, const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QList<float> values;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const float v = userNumber(translator, part, &ok);
        if (ok)
            values.append(v);
    }
    return values;
}

int verticalAlign(const QString& baseline)
{
    if (baseline == QLatin1String("top") || baseline == QLatin1String("hanging"))
        return SvgTextStyle::Top;
    if (baseline == QLatin1String("middle") || baseline == QLatin1String("central"))
        return SvgTextStyle::Middle;
    return SvgTextStyle::Baseline;
}

QString runText(const QDomNode& node)
{
    const QString text = node.nodeValue();
    return text.contains(QLatin1Char('\n')) ? text.trimmed() : text;
}

TextFont fontFor(const QString& family)
{
    const FontRegistry& registry = FontRegistry::instance();
    QString chosen = family;
    if (!registry.hasSystemFont(chosen)) {
        const Preferences* prefs = globalPreferences();
        chosen = prefs ? prefs->DefaultFontName : QString();
        if (!registry.hasSystemFont(chosen))
            chosen = QGuiApplication::font().family();
    }
    const TextFont registered = registry.findSystemFont(chosen);
    return registered.isNull() ? TextFont::systemFont(chosen) : registered;
}

} // namespace

void SVGTranslator::parseText(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    SvgTextStyle style;
    ownTransform(element, parent, style.transform);
    if (!resolveColour(element, colour))
        return;
    if (inDefinitions && !target) {
        // Text directly in definitions is gathered in a group entered under its id.
        if (!allowShapes(1))
            return;
        auto* group = new GroupShape;
        parseText(element, parent, group, colour);
        if (group->children.head)
            registerDefinition(element, group, parent);
        else
            delete group;
        return;
    }
    const QMap<QString, QString> properties = collectStyleProperties(element);
    QString family = element.attribute(QStringLiteral("font-family"));
    QString sizeText = element.attribute(QStringLiteral("font-size"));
    QString weight = element.attribute(QStringLiteral("font-weight"));
    QString anchor = element.attribute(QStringLiteral("text-anchor"));
    const QString classes = svgClassStyle(element, classRules);
    if (!classes.isEmpty()) {
        cssPropertyValue(classes, QStringLiteral("font-weight"), weight);
        cssPropertyValue(classes, QStringLiteral("font-family"), family);
        cssPropertyValue(classes, QStringLiteral("font-size"), sizeText);
    }
    family = properties.value(QStringLiteral("font-family"), family);
    sizeText = properties.value(QStringLiteral("font-size"), sizeText);
    anchor = properties.value(QStringLiteral("text-anchor"), anchor);

    bool sizeOk = false;
    const float size = userNumber(*this, sizeText.trimmed(), &sizeOk);
    style.size = sizeOk && size > 0.0f ? size : 10.0f;
    const float spacing = userNumber(*this, properties.value(QStringLiteral("letter-spacing")));
    style.letterSpacing = 100.0f * spacing / style.size;
    style.colour = colour;
    style.family = svgFamilyName(family);
    style.bold = weight == QLatin1String("bold");
    QString baseline = element.attribute(QStringLiteral("alignment-baseline"));
    if (baseline.isEmpty())
        baseline = element.attribute(QStringLiteral("dominant-baseline"));
    style.verticalAlign = verticalAlign(baseline);
    if (!anchor.isEmpty())
        style.horizontalAlign = svgTextAnchor(anchor);
    Point2 pen(userNumber(*this, element.attribute(QStringLiteral("x"))),
               userNumber(*this, element.attribute(QStringLiteral("y"))));
    layoutTextRun(element, pen, style, target);
}

void SVGTranslator::readRunElement(const QDomElement& element, SvgTextStyle& style, QList<float>* xs,
                                   QList<float>* ys, bool replaceX) const
{
    QColor colour;
    bool none = false;
    if (elementColor(element, colour, none))
        style.colour = colour;
    const QMap<QString, QString> properties = collectStyleProperties(element);
    const QString family =
        svgFamilyName(properties.value(QStringLiteral("font-family"), element.attribute(QStringLiteral("font-family"))));
    if (!family.isEmpty())
        style.family = family;
    const QString xText = element.attribute(QStringLiteral("x"));
    const QString yText = element.attribute(QStringLiteral("y"));
    if (!replaceX) {
        *xs = positionList(*this, xText);
        *ys = positionList(*this, yText);
    } else {
        if (!xText.isEmpty()) {
            xs->clear();
            ys->clear();
            *xs = positionList(*this, xText);
        }
        if (!yText.isEmpty())
            ys->append(positionList(*this, yText));
    }
    if (element.attribute(QStringLiteral("font-weight")) == QLatin1String("bold"))
        style.bold = true;
    const QString anchor = properties.value(QStringLiteral("text-anchor"), element.attribute(QStringLiteral("text-anchor")));
    if (!anchor.isEmpty())
        style.horizontalAlign = svgTextAnchor(anchor);
    const QString sizeText = properties.value(QStringLiteral("font-size"), element.attribute(QStringLiteral("font-size")));
    bool ok = false;
    const float size = userNumber(*this, sizeText.trimmed(), &ok);
    if (!sizeText.isEmpty() && ok && size > 0.0f)
        style.size = size;
}

void SVGTranslator::layoutTextRun(const QDomNode& node, Point2& pen, SvgTextStyle style, GroupShape* target)
{
    QList<float> xs;
    QList<float> ys;
    if (node.isElement())
        readRunElement(node.toElement(), style, &xs, &ys, false);
    if (!xs.isEmpty())
        pen.x = xs.first();
    if (!ys.isEmpty())
        pen.y = ys.first();
    if (xs.size() >= 2) {
        for (QDomNode child = node.firstChild(); !child.isNull() && !limitReached; child = child.nextSibling())
            layoutTextGlyphs(child, pen, xs, ys, style, target);
        return;
    }
    if (node.isText()) {
        const QString text = runText(node);
        if (text.isEmpty())
            return;
        // A run that ends a text element is followed by a blank.
        const bool inTspan = node.parentNode().nodeName().endsWith(QLatin1String("tspan"));
        pen.x += addTextShape(text, pen, style, target, inTspan ? text : text + QLatin1Char(' '));
    }
    for (QDomNode child = node.firstChild(); !child.isNull() && !limitReached; child = child.nextSibling())
        layoutTextRun(child, pen, style, target);
}

void SVGTranslator::layoutTextGlyphs(const QDomNode& node, Point2& pen, QList<float>& xs, QList<float>& ys,
                                     SvgTextStyle style, GroupShape* target)
{
    if (node.isElement())
        readRunElement(node.toElement(), style, &xs, &ys, true);
    if (!xs.isEmpty())
        pen.x = xs.first();
    if (!ys.isEmpty())
        pen.y = ys.first();
    if (xs.size() == 1) {
        for (QDomNode child = node.firstChild(); !child.isNull() && !limitReached; child = child.nextSibling())
            layoutTextRun(child, pen, style, target);
        return;
    }
    if (node.isText()) {
        const QString text = runText(node);
        for (qsizetype i = 0; i < text.size() && !limitReached; ++i) {
            if (i < xs.size())
                pen.x = xs[i];
            if (i < ys.size())
                pen.y = ys[i];
            const QString glyph(text[i]);
            pen.x += addTextShape(glyph, pen, style, target, glyph);
        }
    }
    for (QDomNode child = node.firstChild(); !child.isNull() && !limitReached; child = child.nextSibling())
        layoutTextGlyphs(child, pen, xs, ys, style, target);
}

float SVGTranslator::addTextShape(const QString& text, const Point2& pen, const SvgTextStyle& style,
                                  GroupShape* target, const QString& measured)
{
    if (!allowShapes(1))
        return 0.0f;
    auto* shape = new TextShape;
    colorMap.addShape(style.colour, shape);
    shape->alignH = style.horizontalAlign;
    shape->alignV = style.verticalAlign;
    shape->SetText(text);
    shape->font = fontFor(style.family);
    shape->height = style.size;
    shape->bold = style.bold;
    shape->italic = false;
    shape->letterSpacing = style.letterSpacing;
    // SVG puts a run's glyph origin at the pen (or the pen at the middle or
    // end of the run's advance); a text shape otherwise aligns its ink box,
    // which drops the first glyph's side bearing and the last one's advance
    // beyond its ink. The advance-width layout is SVG's.
    shape->oldWidth = true;
    // The glyphs' y-up frame into SVG's y-down one, at the pen.
    const XForm glyphFrame(deviceMirrorX() ? -1.0f : 1.0f, 0.0f, 0.0f, deviceMirrorY() ? 1.0f : -1.0f, pen.x, pen.y);
    shape->SetTransform(glyphFrame * style.transform);
    shape->invalidate();
    if (!withinReach(shape->Bounds())) {
        colorMap.removeShape(shape);
        delete shape;
        return 0.0f;
    }
    target->AddChild(shape, false);
    float advance = 0.0f;
    for (int i = 0; i < measured.size(); ++i)
        advance += shape->CharWidth(measured, i);
    return advance;
}
