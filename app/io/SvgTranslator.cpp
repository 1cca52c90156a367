#include "io/SvgTranslator.h"

#include "io/SvgColor.h"
#include "io/SvgElementCount.h"
#include "io/SvgStyleSheet.h"

#include "prefs/Preferences.h"
#include "base/CriticalMessage.h"
#include "base/DataSizeText.h"
#include "base/RenderPreferences.h"
#include "shapes/GroupShape.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QLocale>

#include <algorithm>

namespace {

constexpr float kInchMm = 25.4f;

bool hasElementChild(const QDomElement& element)
{
    return !element.firstChildElement().isNull();
}

// The parts between runs of commas and ASCII white space, an empty one where
// the text starts or ends with such a run: what splitting at the expression
// [\s,]+ gives (its \s is ASCII white space; a text that is not valid UTF-16
// it matches nowhere), without the expression's match for every viewport.
QList<QStringView> partsBetweenSeparators(QStringView text)
{
    if (!text.isValidUtf16())
        return {text};
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (!isSvgListSeparator(text[i])) {
            ++i;
            continue;
        }
        parts.append(text.sliced(start, i - start));
        while (i < text.size() && isSvgListSeparator(text[i]))
            ++i;
        start = i;
    }
    parts.append(text.sliced(start));
    return parts;
}

} // namespace

QString SVGTranslator::localName(const QDomElement& element)
{
    const QString name = element.nodeName();
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

SVGTranslator::SVGTranslator() = default;

SVGTranslator::~SVGTranslator() = default;

bool SVGTranslator::parseLength(const QString& text, float& value, SvgUnit& unit)
{
    return parseSvgLength(text, value, unit);
}

void SVGTranslator::reportFailure(const QString& title, const QString& text) const
{
    if (silentErrors)
        qDebug().noquote() << title << text;
    else
        showCriticalMessage(title, text);
}

bool SVGTranslator::parseDocument(const QByteArray& bytes, QDomDocument& document)
{
    // The title is translated only for a failure: most files read.
    const auto title = [] { return QCoreApplication::translate("SVGTranslator", "Error parsing SVG"); };
    // Counted before the document is built: its parse takes about 2.4 KB an element.
    const SvgElementCount count = countSvgElements(bytes, limits);
    if (count.tooDeep) {
        reportFailure(title(), QCoreApplication::translate("SVGTranslator",
                                                           "The file nests its elements deeper than %1 levels.")
                                   .arg(limits.maxNestingDepth));
        return false;
    }
    // Past both limits, the shapes are what the user would recognise.
    if (count.elements > limits.maxElements && count.drawn <= limits.maxShapes) {
        reportFailure(title(), QCoreApplication::translate("SVGTranslator",
                                                           "The file holds more than %1 elements; nothing was imported.")
                                   .arg(limits.maxElements));
        return false;
    }
    if (!admitsDrawing(count.drawn))
        return false;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(bytes, false, &message, &line, &column)) {
        reportFailure(title(), QCoreApplication::translate("SVGTranslator",
                                                           "An error occurred while reading:\n%1 - on line %2, column %3")
                                   .arg(message)
                                   .arg(line)
                                   .arg(column));
        return false;
    }
    return true;
}

Shape* SVGTranslator::Import(const char* data, qint64 size)
{
    limitReached = false;
    useEstimates.clear();
    fontsByFamily.clear();
    warnings = ImportWarnings();
    notes.clear();
    references.clear();
    loopedElements.clear();
    shapesMade = 0;
    imageBytesDecoded = 0;
    if (!data || size <= 0)
        return nullptr;
    while (size > 0 && data[size - 1] == '\0')
        --size;
    const QByteArray bytes = QByteArray::fromRawData(data, qsizetype(size));
    QDomDocument document;
    if (!parseDocument(bytes, document))
        return nullptr;
    units.mmPerPixel = !prefs || prefs->Svg96dpi ? kInchMm / 96.0f : kInchMm / 72.0f;
    if (prefs && prefs->SvgAutoDpi)
        detectGenerator(document);
    const QDomElement root = document.documentElement();
    if (root.isNull())
        return nullptr;

    indexDocument(root);
    if (!isDisplayed(root)) {
        warnings.note(QCoreApplication::translate("SVGTranslator", "a drawing hidden whole (display none on its root), not imported"));
        reportWarnings(QCoreApplication::translate("SVGTranslator", "SVG import"));
        return nullptr;
    }
    auto result = std::make_unique<GroupShape>();
    documentTransform = XForm();
    parseRoot(root, documentTransform);
    applyDocumentAxes(documentTransform);
    parseElement(root, documentTransform, result.get(), QColor());
    if (limitReached) {
        reportTooManyShapes();
        return nullptr;
    }
    if (!loopedElements.isEmpty())
        warnings.note(QCoreApplication::translate("SVGTranslator", "references that lead back to themselves (%1), not imported")
                          .arg(loopedElements.join(QStringLiteral(", "))),
                      int(loopedElements.size()));
    reportWarnings(QCoreApplication::translate("SVGTranslator", "SVG import"));
    if (!result->children.head)
        return nullptr;
    colorMap.assignLayers();
    result->placementChanged();
    return result.release();
}

void SVGTranslator::reportTooManyShapes() const
{
    reportFailure(QCoreApplication::translate("SVGTranslator", "Error parsing SVG"),
                  QCoreApplication::translate("SVGTranslator", "The file makes more than %1 shapes; nothing was imported.")
                      .arg(limits.maxShapes));
}

bool SVGTranslator::admitsDrawing(qint64 drawn)
{
    if (drawn > limits.maxShapes) {
        reportTooManyShapes();
        return false;
    }
    // Measured: an imported shape holds about 3 KB. A tenth of the limit is
    // large (300 MB at the program's).
    constexpr qint64 bytesPerShape = 3 * 1024;
    if (drawn >= limits.maxShapes / 10) {
        const QString need = formatDataSize(double(drawn * bytesPerShape));
        qDebug().noquote() << "SVG import:" << drawn << "drawing elements, about" << need << "of memory";
        notes.append(QCoreApplication::translate("SVGTranslator", "This is a large drawing: %1 elements, which take "
                                                                  "about %2 of memory.")
                         .arg(drawn)
                         .arg(need));
    }
    return true;
}

void SVGTranslator::indexDocument(const QDomElement& root)
{
    // Ids for references in any direction, and the style sheets, which apply wherever they stand.
    elementsById.clear();
    styleSheet.clear();
    // Document order, walked in the tree itself: an element's first child,
    // else the next sibling of it or of the nearest ancestor below the root
    // that has one. A style sheet's content is text, not elements.
    QDomElement element = root;
    while (!element.isNull()) {
        const QString id = element.attribute(QStringLiteral("id"));
        if (!id.isEmpty())
            elementsById.insert(id, element);
        QDomElement next;
        if (localName(element) == QLatin1String("style"))
            styleSheet.parse(element.text());
        else
            next = element.firstChildElement();
        for (QDomElement up = element; next.isNull() && up != root; up = up.parentNode().toElement())
            next = up.nextSiblingElement();
        element = next;
    }
}

void SVGTranslator::detectGenerator(const QDomNode& document)
{
    for (QDomNode node = document.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isComment())
            continue;
        const QString text = node.toComment().data();
        if (text.contains(QLatin1String("Silhouette Studio")))
            continue;
        if (text.contains(QLatin1String("Adobe Illustrator")))
            units.mmPerPixel = kInchMm / 72.0f;
        else if (text.contains(QLatin1String("Created with Inkscape")))
            units.mmPerPixel = kInchMm / 96.0f;
    }
}

SvgViewBox SVGTranslator::readViewBox(const QDomElement& element)
{
    SvgViewBox box;
    const QString text = element.attribute(QStringLiteral("viewBox")).trimmed();
    const QList<QStringView> parts = partsBetweenSeparators(text);
    if (parts.size() < 4)
        return box;
    float v[4];
    SvgUnit unit;
    for (int i = 0; i < 4; ++i) {
        if (!parseSvgLength(parts[i], v[i], unit))
            return box;
    }
    // A box without area gives no scale: it is ignored.
    if (!(v[2] > 0.0f) || !(v[3] > 0.0f))
        return box;
    box = {v[0], v[1], v[2], v[3], true};
    return box;
}

void SVGTranslator::parseRoot(const QDomElement& element, XForm& viewport)
{
    if (prefs && prefs->SvgAutoDpi
        && (!element.attribute(QStringLiteral("inkscape:version")).isEmpty()
            || !element.attribute(QStringLiteral("xmlns:inkscape")).isEmpty()
            || !element.attribute(QStringLiteral("xmlns:sodipodi")).isEmpty()))
        units.mmPerPixel = kInchMm / 96.0f;

    float w = 0.0f, h = 0.0f, x = 0.0f, y = 0.0f;
    SvgUnit uw = SvgUnit::None, uh = SvgUnit::None, unit = SvgUnit::None;
    const QString widthText = element.attribute(QStringLiteral("width")).trimmed();
    const QString heightText = element.attribute(QStringLiteral("height")).trimmed();
    bool wOk = !widthText.isEmpty() && parseLength(widthText, w, uw);
    bool hOk = !heightText.isEmpty() && parseLength(heightText, h, uh);
    if (parseLength(element.attribute(QStringLiteral("x")).trimmed(), x, unit))
        x = lengthToMm(x, unit);
    if (parseLength(element.attribute(QStringLiteral("y")).trimmed(), y, unit))
        y = lengthToMm(y, unit);

    units.mmPerUser = units.mmPerPixel;
    float sx = 1.0f, sy = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
    float documentWidth = 0.0f;
    if (wOk && hOk) {
        sx = units.viewportFactor(w, uw);
        sy = units.viewportFactor(h, uh);
        documentWidth = w * sx;
    }
    const SvgViewBox box = readViewBox(element);
    const QString aspect = element.attribute(QStringLiteral("preserveAspectRatio"));
    if (box.valid && wOk && hOk && uw != SvgUnit::Percent && uh != SvgUnit::Percent) {
        // Both sides given: the viewBox is fitted into the page as the aspect asks.
        viewport = viewBoxTransform(box, aspect, Rect2(0.0f, 0.0f, w * sx, h * sy)) * XForm(Point2(x, y));
        viewportSize = rootViewportSize = Point2(box.width, box.height);
        return;
    }
    if (box.valid) {
        if (!(wOk && hOk)) {
            documentWidth = box.width * units.mmPerPixel;
            wOk = hOk = true;
        } else if (uw == SvgUnit::Percent) {
            documentWidth = box.width * sx;
        }
        sx = sy = documentWidth / box.width; // the width decides
        offsetX = -box.x;
        offsetY = -box.y;
        viewportSize = Point2(box.width, box.height);
    } else if (wOk && hOk && uw != SvgUnit::Percent && uh != SvgUnit::Percent) {
        units.mmPerUser = sx;
        viewportSize = Point2(w, h);
    } else if (wOk && hOk) {
        viewportSize = Point2(w * sx / units.mmPerPixel, h * sy / units.mmPerPixel);
    } else {
        // Neither size nor viewBox: user units are CSS pixels.
        sx = sy = units.mmPerUser = units.mmPerPixel;
        viewportSize = Point2(100.0f, 100.0f);
    }
    rootViewportSize = viewportSize;
    // The viewBox origin goes to the viewport's corner: its offset is scaled too.
    viewport = XForm(sx, 0.0f, 0.0f, sy, offsetX * sx + x, offsetY * sy + y);
}

XForm SVGTranslator::viewBoxTransform(const SvgViewBox& box, const QString& aspect, const Rect2& viewport)
{
    const QStringList words = aspect.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype at = !words.isEmpty() && words.first() == QLatin1String("defer") ? 1 : 0;
    const QString align = at < words.size() ? words[at] : QStringLiteral("xMidYMid");
    const bool slice = at + 1 < words.size() && words[at + 1] == QLatin1String("slice");
    float sx = viewport.w / box.width;
    float sy = viewport.h / box.height;
    float ax = 0.0f, ay = 0.0f;
    if (align != QLatin1String("none")) {
        sx = sy = slice ? std::max(sx, sy) : std::min(sx, sy);
        auto position = [&](const QString& axisName) {
            const qsizetype p = align.indexOf(axisName);
            const QString word = p >= 0 ? align.mid(p + 1, 3) : QStringLiteral("Mid");
            return word == QLatin1String("Min") ? 0.0f : word == QLatin1String("Max") ? 1.0f : 0.5f;
        };
        ax = position(QStringLiteral("x"));
        ay = position(QStringLiteral("Y"));
    }
    const float tx = viewport.x - box.x * sx + (viewport.w - box.width * sx) * ax;
    const float ty = viewport.y - box.y * sy + (viewport.h - box.height * sy) * ay;
    return XForm(sx, 0.0f, 0.0f, sy, tx, ty);
}

void SVGTranslator::applyDocumentAxes(XForm& viewport) const
{
    // SVG's y points down, the document's up; a mirrored device axis is pre-mirrored.
    const float mx = deviceMirrorX() ? -1.0f : 1.0f;
    const float my = deviceMirrorY() ? 1.0f : -1.0f;
    viewport = viewport * XForm(mx, 0.0f, 0.0f, my, 0.0f, 0.0f);
}

void SVGTranslator::parseElement(const QDomElement& container, const XForm& parent, GroupShape* target, QColor colour)
{
    for (QDomElement child = container.firstChildElement(); !child.isNull() && !limitReached;
         child = child.nextSiblingElement())
        parseChild(child, localName(child), parent, target, colour);
}

void SVGTranslator::parseChild(const QDomElement& element, const QString& name, const XForm& parent,
                               GroupShape* target, QColor colour)
{
    if (!isDisplayed(element))
        return;
    if (inForeignNamespace(element)) {
        noteForeign(element);
        return;
    }
    if (target && element != clippedElement)
        noteEffects(element, name);
    if (target && element != clippedElement && name != QLatin1String("image")) {
        if (const QDomElement clip = clipPathOf(element); !clip.isNull()) {
            // A clip that comes back to itself is left out, as renderers do: the element draws unclipped.
            if (!references.leadsBack(element, clip)) {
                parseClipped(element, name, clip, parent, target, colour);
                return;
            }
            noteLoop(clip);
        }
    }
    static const QMap<QString, Handler> handlers{
        {QStringLiteral("polygon"), &SVGTranslator::parsePolygonElement},
        {QStringLiteral("polyline"), &SVGTranslator::parsePolylineElement},
        {QStringLiteral("circle"), &SVGTranslator::parseCircle},
        {QStringLiteral("ellipse"), &SVGTranslator::parseEllipse},
        {QStringLiteral("rect"), &SVGTranslator::parseRect},
        {QStringLiteral("line"), &SVGTranslator::parseLine},
        {QStringLiteral("path"), &SVGTranslator::parsePath},
        {QStringLiteral("use"), &SVGTranslator::parseUse},
        {QStringLiteral("image"), &SVGTranslator::parseImage},
        {QStringLiteral("text"), &SVGTranslator::parseText},
        {QStringLiteral("g"), &SVGTranslator::parseGroup},
        {QStringLiteral("a"), &SVGTranslator::parseGroup}, // a link draws its content
        {QStringLiteral("switch"), &SVGTranslator::parseSwitch},
    };
    if (name == QLatin1String("svg")) {
        parseNestedSvg(element, parent, target);
    } else if (name == QLatin1String("symbol")) {
        // never drawn in place: only a use draws it
    } else if (name == QLatin1String("style")) {
        // read before the drawing (indexDocument)
    } else if (const auto it = handlers.constFind(name); it != handlers.constEnd()) {
        (this->*(*it))(element, parent, target, colour);
    }
    // Everything else (defs, clip paths, title, metadata, gradients, markers, ...) is skipped whole:
    // a use or a clip-path draws what they hold.
}

void SVGTranslator::noteEffects(const QDomElement& element, const QString& name)
{
    // What the file draws that a cut cannot follow: the shapes come in without it.
    if (specifiedValue(element, QStringLiteral("filter")).startsWith(QLatin1String("url(")))
        warnings.note(QCoreApplication::translate("SVGTranslator", "filter effects, imported without them"));
    if (specifiedValue(element, QStringLiteral("mask")).startsWith(QLatin1String("url(")))
        warnings.note(QCoreApplication::translate("SVGTranslator", "masks, imported without them"));
    static const QStringList markerProperties{QStringLiteral("marker-start"), QStringLiteral("marker-mid"),
                                              QStringLiteral("marker-end"), QStringLiteral("marker")};
    static const QStringList marked{QStringLiteral("path"), QStringLiteral("line"), QStringLiteral("polyline"),
                                    QStringLiteral("polygon")};
    if (marked.contains(name)
        && std::any_of(markerProperties.cbegin(), markerProperties.cend(), [&](const QString& property) {
               return inheritedValue(element, property).startsWith(QLatin1String("url("));
           }))
        warnings.note(QCoreApplication::translate("SVGTranslator", "markers, imported without them"));
    if (name == QLatin1String("foreignObject"))
        warnings.note(QCoreApplication::translate("SVGTranslator", "foreign objects (HTML content), not imported"));
}

bool SVGTranslator::inForeignNamespace(const QDomElement& element)
{
    // The declaration nearest the element binds its prefix; a name bound by
    // none is SVG's, as many files leave the declaration out.
    static const QString svgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
    const QString name = element.nodeName();
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    const QString declaration = colon < 0 ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + name.left(colon);
    for (QDomElement e = element; !e.isNull(); e = e.parentNode().toElement()) {
        if (e.hasAttribute(declaration))
            return e.attribute(declaration).trimmed() != svgNamespace;
    }
    return false;
}

void SVGTranslator::noteForeign(const QDomElement& element)
{
    // SVG draws nothing of another language's elements; named when they look
    // like drawing (an editor's private data, such as its page settings, does not).
    static const QStringList drawn{
        QStringLiteral("svg"),  QStringLiteral("g"),    QStringLiteral("path"),    QStringLiteral("rect"),
        QStringLiteral("circle"), QStringLiteral("ellipse"), QStringLiteral("line"), QStringLiteral("polyline"),
        QStringLiteral("polygon"), QStringLiteral("use"), QStringLiteral("image"), QStringLiteral("text"),
    };
    QList<QDomElement> pending{element};
    while (!pending.isEmpty()) {
        const QDomElement e = pending.takeLast();
        if (drawn.contains(localName(e))) {
            warnings.note(QCoreApplication::translate("SVGTranslator",
                                                      "elements of another XML namespace (%1), not imported")
                              .arg(element.nodeName()));
            return;
        }
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            pending.append(c);
    }
}

QDomElement SVGTranslator::chosenSwitchChild(const QDomElement& element) const
{
    // The first drawable child whose conditions hold: no extension is
    // supported, and a language list holds when it names the user's language.
    static const QStringList drawable{
        QStringLiteral("svg"),    QStringLiteral("g"),       QStringLiteral("path"),    QStringLiteral("rect"),
        QStringLiteral("circle"), QStringLiteral("ellipse"), QStringLiteral("line"),    QStringLiteral("polyline"),
        QStringLiteral("polygon"), QStringLiteral("use"),    QStringLiteral("image"),   QStringLiteral("text"),
        QStringLiteral("switch"), QStringLiteral("a"),       QStringLiteral("foreignObject"),
    };
    const QString language = QLocale().bcp47Name().section(QLatin1Char('-'), 0, 0).toLower();
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (!drawable.contains(localName(c)) || c.hasAttribute(QStringLiteral("requiredExtensions")))
            continue;
        if (c.hasAttribute(QStringLiteral("systemLanguage"))) {
            const QStringList tags = c.attribute(QStringLiteral("systemLanguage")).split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (std::none_of(tags.cbegin(), tags.cend(), [&](const QString& tag) {
                    return tag.trimmed().section(QLatin1Char('-'), 0, 0).toLower() == language;
                }))
                continue;
        }
        return c;
    }
    return {};
}

void SVGTranslator::parseSwitch(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    // SVG draws the one child chosen, and nothing when that child is hidden;
    // else every child comes in, so that none of a file's alternatives is lost.
    const QDomElement chosen = chosenSwitchChild(element);
    if (!chosen.isNull() && !isDisplayed(chosen)) {
        warnings.note(QCoreApplication::translate("SVGTranslator", "switches whose chosen content is hidden (display none), not imported"));
        return;
    }
    parseGroup(element, parent, target, colour);
}

void SVGTranslator::parseNestedSvg(const QDomElement& element, const XForm& parent, GroupShape* target)
{
    parseViewport(element, parent, target, QColor(), nullptr);
}

void SVGTranslator::parseViewport(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour,
                                  const QDomElement* use)
{
    // A nested viewport (or a symbol a use draws) lies in its parent's user
    // space: x, y, width and height are lengths there (a use's width and
    // height win), and its viewBox is fitted into that box.
    auto side = [&](const QString& name, SvgAxis axis, float fallback) {
        bool given = false;
        const float value = use ? lengthAttribute(*use, name, axis, 0.0f, &given) : 0.0f;
        return given ? value : lengthAttribute(element, name, axis, fallback);
    };
    const bool symbol = use != nullptr && element.nodeName().endsWith(QLatin1String("symbol"));
    const float x = symbol ? 0.0f : lengthAttribute(element, QStringLiteral("x"), SvgAxis::X);
    const float y = symbol ? 0.0f : lengthAttribute(element, QStringLiteral("y"), SvgAxis::Y);
    const float w = side(QStringLiteral("width"), SvgAxis::X, viewportSize.x);
    const float h = side(QStringLiteral("height"), SvgAxis::Y, viewportSize.y);
    if (!(w > 0.0f) || !(h > 0.0f))
        return; // a viewport without area draws nothing
    XForm own;
    if (!symbol)
        ownTransform(element, XForm(), own);
    const SvgViewBox box = readViewBox(element);
    const XForm fit = box.valid ? viewBoxTransform(box, element.attribute(QStringLiteral("preserveAspectRatio")),
                                                   Rect2(x, y, w, h))
                                : XForm(Point2(x, y));
    // The parent may be the document transform itself, which changes here.
    const XForm place = own * parent;
    const XForm saved = documentTransform;
    const Point2 savedSize = viewportSize;
    documentTransform = fit * place;
    viewportSize = box.valid ? Point2(box.width, box.height) : Point2(w, h);
    // Content beyond the viewport is hidden unless its overflow is visible.
    const QString overflow = specifiedValue(element, QStringLiteral("overflow")).toLower();
    if (overflow == QLatin1String("visible") || overflow == QLatin1String("auto")) {
        parseElement(element, documentTransform, target, colour);
    } else {
        GroupShape content;
        parseElement(element, documentTransform, &content, colour);
        clipToViewport({place.map(Point2(x, y)), place.map(Point2(x + w, y)), place.map(Point2(x + w, y + h)),
                        place.map(Point2(x, y + h))},
                       &content, target);
    }
    documentTransform = saved;
    viewportSize = savedSize;
}

Shape* SVGTranslator::buildGroup(const QDomElement& element, const XForm& parent, QColor& colour)
{
    XForm composed;
    ownTransform(element, parent, composed);
    bool none = false;
    elementColor(element, colour, none); // a group without paint still holds painted children
    if (!hasElementChild(element) || !allowShapes(1))
        return nullptr;
    auto* group = new GroupShape;
    parseElement(element, composed, group, colour);
    Shape* first = static_cast<Shape*>(group->children.head);
    if (!first) {
        delete group;
        return nullptr;
    }
    if (group->children.count > 1)
        return group;
    group->RemoveChild(first, false);
    delete group;
    return first;
}

void SVGTranslator::parseGroup(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    if (Shape* result = buildGroup(element, parent, colour))
        target->AddChild(result, false);
}

bool SVGTranslator::allowShapes(qint64 count)
{
    if (limitReached || shapesMade > limits.maxShapes - count) {
        limitReached = true;
        return false;
    }
    shapesMade += count;
    return true;
}
