// Text elements: the characters of a text and its tspans, collapsed as SVG
// collapses white space, positioned by the x, y, dx and dy lists of the
// elements that hold them, then laid out in chunks of runs.
#include "io/SvgTranslator.h"

#include "io/SvgTextStyle.h"

#include "prefs/Preferences.h"
#include "base/RenderPreferences.h"
#include "shapes/GroupShape.h"
#include "shapes/text/TextShape.h"

#include <QCoreApplication>
#include <QDomElement>

#include <utility>

namespace {

int verticalAlign(const QString& baseline)
{
    if (baseline == QLatin1String("top") || baseline == QLatin1String("hanging")
        || baseline == QLatin1String("text-before-edge"))
        return SvgTextStyle::Top;
    if (baseline == QLatin1String("middle") || baseline == QLatin1String("central"))
        return SvgTextStyle::Middle;
    return SvgTextStyle::Baseline;
}

TextFont fontFor(const Preferences* prefs, const QString& family)
{
    const FontRegistry& registry = FontRegistry::instance();
    QString chosen = family;
    if (!registry.hasSystemFont(chosen)) {
        chosen = prefs ? prefs->DefaultFontName : QString();
        if (!registry.hasSystemFont(chosen))
            return TextFont::defaultSystemFont();
    }
    const TextFont registered = registry.findSystemFont(chosen);
    return registered.isNull() ? TextFont::systemFont(chosen) : registered;
}

// The innermost list holding a value for the character at index.
std::optional<float> positionAt(const QList<SvgPositionLists>& lists, qsizetype index,
                                QList<float> SvgPositionLists::*list)
{
    for (auto it = lists.crbegin(); it != lists.crend(); ++it) {
        const QList<float>& values = (*it).*list;
        const qsizetype at = index - it->first;
        if (at >= 0 && at < values.size())
            return values[at];
    }
    return std::nullopt;
}

// The values of a list: the runs between commas and ASCII white space (a
// text's position lists are read for every text and tspan).
QList<QStringView> listParts(QStringView text)
{
    QList<QStringView> parts;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool ends = i == text.size() || isSvgListSeparator(text[i]);
        if (ends && start >= 0) {
            parts.append(text.sliced(start, i - start));
            start = -1;
        } else if (!ends && start < 0) {
            start = i;
        }
    }
    return parts;
}

// What a chunk's text-anchor moves it by, as a share of its advance.
float anchorShare(int anchor)
{
    return anchor == SvgTextStyle::Centre ? 0.5f : anchor == SvgTextStyle::End ? 1.0f : 0.0f;
}

} // namespace

void SVGTranslator::parseText(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    SvgTextStyle style;
    ownTransform(element, parent, style.transform);
    if (!resolveColour(element, colour))
        return;
    style.colour = colour;
    SvgTextContent content;
    collectText(element, style, false, content);
    // A blank that ends the text is dropped, as one that starts it is (unless blanks are kept).
    if (element.attribute(QStringLiteral("xml:space")) != QLatin1String("preserve") && !content.characters.isEmpty()
        && content.characters.last().c == QLatin1Char(' ')
        && !content.characters.last().x && !content.characters.last().y)
        content.characters.removeLast();
    layoutText(content.characters, target);
}

SvgTextStyle SVGTranslator::textStyleOf(const QDomElement& element, const SvgTextStyle& parent)
{
    // Font properties inherit (through a use's copy to the use, too); the
    // size is the computed font size, in user units.
    SvgTextStyle style = parent;
    QColor colour;
    bool none = false;
    if (elementColor(element, colour, none) && !none)
        style.colour = colour;
    style.visible = isVisible(element);
    style.size = fontSizeOf(element);
    style.family = svgFamilyName(inheritedValue(element, QStringLiteral("font-family")));
    style.bold = inheritedValue(element, QStringLiteral("font-weight")) == QLatin1String("bold");
    const QString slant = inheritedValue(element, QStringLiteral("font-style"));
    style.italic = slant == QLatin1String("italic") || slant == QLatin1String("oblique");
    style.horizontalAlign = svgTextAnchor(inheritedValue(element, QStringLiteral("text-anchor")));
    QString baseline = specifiedValue(element, QStringLiteral("alignment-baseline"));
    if (baseline.isEmpty())
        baseline = inheritedValue(element, QStringLiteral("dominant-baseline"));
    style.verticalAlign = verticalAlign(baseline);
    float spacing = 0.0f;
    SvgUnit unit = SvgUnit::None;
    const QString spacingText = inheritedValue(element, QStringLiteral("letter-spacing"));
    if (parseLength(spacingText, spacing, unit) && style.size > 0.0f)
        style.letterSpacing = 100.0f * units.toUser(spacing, unit, SvgAxis::X, lengthBasis(element)) / style.size;
    else
        style.letterSpacing = 0.0f;
    return style;
}

QList<float> SVGTranslator::lengthList(const QDomElement& element, const QString& name, SvgAxis axis,
                                       std::optional<SvgLengthBasis>& basis) const
{
    const QString text = element.attribute(name);
    const QList<QStringView> parts = listParts(text);
    QList<float> values;
    if (parts.isEmpty())
        return values;
    if (!basis)
        basis = lengthBasis(element);
    for (const QStringView part : parts) {
        float value = 0.0f;
        SvgUnit unit = SvgUnit::None;
        if (!parseSvgLength(part, value, unit))
            break; // a list stops at its first unreadable value
        values.append(units.toUser(value, unit, axis, *basis));
    }
    return values;
}

void SVGTranslator::collectText(const QDomElement& element, const SvgTextStyle& parent, bool preserve,
                                SvgTextContent& content)
{
    const SvgTextStyle style = textStyleOf(element, parent);
    const QString space = element.attribute(QStringLiteral("xml:space"));
    if (!space.isEmpty())
        preserve = space == QLatin1String("preserve");
    SvgPositionLists own;
    own.first = content.characters.size();
    std::optional<SvgLengthBasis> basis;
    own.x = lengthList(element, QStringLiteral("x"), SvgAxis::X, basis);
    own.y = lengthList(element, QStringLiteral("y"), SvgAxis::Y, basis);
    own.dx = lengthList(element, QStringLiteral("dx"), SvgAxis::X, basis);
    own.dy = lengthList(element, QStringLiteral("dy"), SvgAxis::Y, basis);
    content.lists.append(own);
    // Glyph rotation and stretching to a length are not kept by a text shape.
    if (!element.attribute(QStringLiteral("rotate")).trimmed().isEmpty())
        warnings.note(QCoreApplication::translate("SVGTranslator", "rotated characters, laid out upright"));
    if (!element.attribute(QStringLiteral("textLength")).trimmed().isEmpty())
        warnings.note(QCoreApplication::translate("SVGTranslator", "text stretched to a length, laid out at its own width"));
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText() || child.isCDATASection()) {
            appendTextCharacters(child.nodeValue(), style, preserve, content);
            continue;
        }
        const QDomElement e = child.toElement();
        const QString name = e.isNull() ? QString() : localName(e);
        if (name == QLatin1String("textPath"))
            warnings.note(QCoreApplication::translate("SVGTranslator", "text on a path, laid out on a straight line"));
        if ((name == QLatin1String("tspan") || name == QLatin1String("a") || name == QLatin1String("textPath"))
            && isDisplayed(e))
            collectText(e, style, preserve, content);
    }
    content.lists.removeLast();
}

void SVGTranslator::appendTextCharacters(const QString& text, const SvgTextStyle& style, bool preserve,
                                         SvgTextContent& content)
{
    // White space as SVG's default: line breaks go, tabs become blanks, runs
    // of blanks collapse to one and a blank before the first character goes.
    // "preserve" keeps every blank and turns line breaks into blanks.
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (!preserve)
                continue;
            c = QLatin1Char(' ');
        }
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        const bool blank = c == QLatin1Char(' ');
        if (blank && content.afterSpace && !preserve)
            continue;
        content.afterSpace = blank;
        SvgTextCharacter character;
        character.c = c;
        character.style = style;
        const qsizetype index = content.characters.size();
        character.x = positionAt(content.lists, index, &SvgPositionLists::x);
        character.y = positionAt(content.lists, index, &SvgPositionLists::y);
        character.dx = positionAt(content.lists, index, &SvgPositionLists::dx).value_or(0.0f);
        character.dy = positionAt(content.lists, index, &SvgPositionLists::dy).value_or(0.0f);
        content.characters.append(std::move(character));
    }
}

void SVGTranslator::layoutText(const QList<SvgTextCharacter>& characters, GroupShape* target)
{
    struct Placed {
        TextShape* shape;
        Point2 pen;
        SvgTextStyle style;
    };
    Point2 pen(0.0f, 0.0f);
    QList<Placed> chunk;
    int runsInChunk = 0;
    int chunkAnchor = SvgTextStyle::Start;
    float chunkStart = 0.0f;
    QString run;
    SvgTextStyle runStyle;
    Point2 runPen;

    auto finishRun = [&] {
        if (run.isEmpty())
            return;
        float advance = 0.0f;
        if (TextShape* shape = makeTextShape(run, runStyle, advance)) {
            if (runStyle.visible)
                chunk.append({shape, runPen, runStyle});
            else
                delete shape; // it takes its room only
        }
        pen.x += advance;
        ++runsInChunk;
        run.clear();
    };
    // A chunk of one run keeps its anchor as the shape's alignment (so an
    // edit stays anchored); the runs of a longer chunk are moved together.
    auto finishChunk = [&] {
        finishRun();
        const float shift = anchorShare(chunkAnchor) * (pen.x - chunkStart);
        for (const Placed& p : std::as_const(chunk)) {
            if (runsInChunk == 1)
                placeTextShape(p.shape, p.pen, p.style, chunkAnchor, target);
            else
                placeTextShape(p.shape, p.pen - Point2(shift, 0.0f), p.style, SvgTextStyle::Start, target);
        }
        chunk.clear();
        runsInChunk = 0;
    };

    for (qsizetype i = 0; i < characters.size() && !limitReached; ++i) {
        const SvgTextCharacter& c = characters[i];
        if (c.x || c.y || i == 0) {
            finishChunk();
            pen = Point2(c.x.value_or(pen.x), c.y.value_or(pen.y));
            chunkAnchor = c.style.horizontalAlign;
            chunkStart = pen.x;
        }
        if (c.dx != 0.0f || c.dy != 0.0f) {
            finishRun();
            pen = pen + Point2(c.dx, c.dy);
        }
        if (!run.isEmpty() && !runStyle.sameRun(c.style))
            finishRun();
        if (run.isEmpty()) {
            runStyle = c.style;
            runPen = pen;
        }
        run += c.c;
    }
    finishChunk();
}

TextShape* SVGTranslator::makeTextShape(const QString& text, const SvgTextStyle& style, float& advance)
{
    advance = 0.0f;
    if (!allowShapes(1))
        return nullptr;
    auto* shape = new TextShape;
    shape->alignV = style.verticalAlign;
    shape->SetText(text);
    auto font = fontsByFamily.find(style.family);
    if (font == fontsByFamily.end())
        font = fontsByFamily.emplace(style.family, fontFor(prefs, style.family)).first;
    shape->font = font->second;
    shape->height = style.size;
    shape->bold = style.bold;
    shape->italic = style.italic;
    shape->letterSpacing = style.letterSpacing;
    // SVG puts a run's glyph origin at the pen (or the pen at the middle or
    // end of the run's advance); a text shape otherwise aligns its ink box,
    // which drops the first glyph's side bearing and the last one's advance
    // beyond its ink. The advance-width layout is SVG's.
    shape->oldWidth = true;
    // The outline is built once, when the shape is placed and measured.
    shape->setUpFont();
    // The family keeps the font as set up: the next text of the same size,
    // spacing and style takes it unchanged and shares its engine in the
    // toolkit, instead of a font of its own found and measured afresh.
    font->second = shape->font;
    for (int i = 0; i < text.size(); ++i)
        advance += shape->CharWidth(text, i);
    return shape;
}

void SVGTranslator::placeTextShape(TextShape* shape, const Point2& pen, const SvgTextStyle& style, int alignH,
                                   GroupShape* target)
{
    shape->alignH = alignH;
    // The glyphs' y-up frame into SVG's y-down one, at the pen.
    const XForm glyphFrame(deviceMirrorX() ? -1.0f : 1.0f, 0.0f, 0.0f, deviceMirrorY() ? 1.0f : -1.0f, pen.x, pen.y);
    shape->SetTransform(glyphFrame * style.transform);
    shape->invalidate();
    if (!withinReach(shape->Bounds())) {
        noteBeyondReach();
        delete shape;
        return;
    }
    colorMap.addShape(style.colour, shape);
    target->AddChild(shape, false);
}
