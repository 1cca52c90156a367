#include "io/SvgTranslator.h"

#include "io/SvgColor.h"
#include "io/SvgNestingCheck.h"
#include "io/SvgStyleSheet.h"

#include "prefs/Preferences.h"
#include "base/CriticalMessage.h"
#include "base/RenderPreferences.h"
#include "shapes/GroupShape.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QRegularExpression>

namespace {

constexpr float kInchMm = 25.4f;

QString localName(const QDomElement& element)
{
    const QString name = element.nodeName();
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

bool hasElementChild(const QDomElement& element)
{
    return !element.firstChildElement().isNull();
}

} // namespace

SVGTranslator::SVGTranslator()
{
    const Preferences* prefs = globalPreferences();
    units.mmPerPixel = !prefs || prefs->Svg96dpi ? kInchMm / 96.0f : kInchMm / 72.0f;
}

SVGTranslator::~SVGTranslator()
{
    for (auto& [id, entry] : definitions) {
        if (entry.owned)
            delete entry.shape;
    }
}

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
    const QString title = QCoreApplication::translate("SVGTranslator", "Error parsing SVG");
    if (!svgNestingWithin(bytes, limits.maxNestingDepth)) {
        reportFailure(title, QCoreApplication::translate("SVGTranslator",
                                                         "The file nests its elements deeper than %1 levels.")
                                 .arg(limits.maxNestingDepth));
        return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(bytes, false, &message, &line, &column)) {
        reportFailure(title, QCoreApplication::translate("SVGTranslator",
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
    inDefinitions = false;
    limitReached = false;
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
    const Preferences* prefs = globalPreferences();
    if (prefs && prefs->SvgAutoDpi)
        detectGenerator(document);
    const QDomElement root = document.documentElement();
    if (root.isNull())
        return nullptr;

    auto result = std::make_unique<GroupShape>();
    documentTransform = XForm();
    parseRoot(root, documentTransform);
    applyDocumentAxes(documentTransform);
    readDefinitions(root, QColor());
    parseElement(root, documentTransform, result.get(), QColor());
    forgetDrawingGroups(); // they belong to the result, which leaves us now
    if (limitReached) {
        reportFailure(QCoreApplication::translate("SVGTranslator", "Error parsing SVG"),
                      QCoreApplication::translate("SVGTranslator",
                                                  "The file makes more than %1 shapes; nothing was imported.")
                          .arg(limits.maxShapes));
        return nullptr;
    }
    if (!result->children.head)
        return nullptr;
    colorMap.assignLayers();
    result->invalidate();
    return result.release();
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
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    SvgViewBox box;
    const QStringList parts = element.attribute(QStringLiteral("viewBox")).trimmed().split(separators);
    if (parts.size() < 4)
        return box;
    float v[4];
    SvgUnit unit;
    for (int i = 0; i < 4; ++i) {
        if (!parseLength(parts[i], v[i], unit))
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
    const Preferences* prefs = globalPreferences();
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

    float sx = 1.0f, sy = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
    float documentWidth = 0.0f;
    if (wOk && hOk) {
        sx = units.viewportFactor(w, uw);
        sy = units.viewportFactor(h, uh);
        documentWidth = w * sx;
    }
    const SvgViewBox box = readViewBox(element);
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
    }
    // The viewBox origin goes to the viewport's corner: its offset is scaled too.
    viewport = XForm(sx, 0.0f, 0.0f, sy, offsetX * sx + x, offsetY * sy + y);
}

void SVGTranslator::applyDocumentAxes(XForm& viewport) const
{
    // SVG's y points down, the document's up; a mirrored device axis is pre-mirrored.
    const float mx = deviceMirrorX() ? -1.0f : 1.0f;
    const float my = deviceMirrorY() ? 1.0f : -1.0f;
    viewport = viewport * XForm(mx, 0.0f, 0.0f, my, 0.0f, 0.0f);
}

void SVGTranslator::readDefinitions(const QDomElement& container, QColor colour)
{
    for (QDomElement child = container.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (localName(child) != QLatin1String("defs"))
            continue;
        const bool wasInDefinitions = inDefinitions;
        inDefinitions = true;
        parseElement(child, XForm(), nullptr, colour);
        inDefinitions = wasInDefinitions;
        return;
    }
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
    static const QMap<QString, Handler> handlers{
        {QStringLiteral("clipPath"), &SVGTranslator::parseClipPath},
        {QStringLiteral("polygon"), &SVGTranslator::parsePolygonElement},
        {QStringLiteral("polyline"), &SVGTranslator::parsePolylineElement},
        {QStringLiteral("circle"), &SVGTranslator::parseCircle},
        {QStringLiteral("ellipse"), &SVGTranslator::parseEllipse},
        {QStringLiteral("rect"), &SVGTranslator::parseRect},
        {QStringLiteral("line"), &SVGTranslator::parseLine},
        {QStringLiteral("image"), &SVGTranslator::parseImage},
        {QStringLiteral("text"), &SVGTranslator::parseText},
        {QStringLiteral("g"), &SVGTranslator::parseGroup},
        {QStringLiteral("switch"), &SVGTranslator::parseGroup}, // every child, not the first that fits
    };
    if (name == QLatin1String("svg")) {
        parseNestedSvg(element, parent, target);
    } else if (name == QLatin1String("symbol")) {
        parseSymbol(element, colour);
    } else if (name == QLatin1String("style")) {
        parseSvgStyleSheet(element.text(), classRules);
    } else if (name == QLatin1String("path") || name == QLatin1String("use")) {
        const Handler handler = name == QLatin1String("path") ? &SVGTranslator::parsePath : &SVGTranslator::parseUse;
        if (inDefinitions && !target)
            parseIntoDefinitionGroup(handler, element, parent, colour);
        else
            (this->*handler)(element, parent, target, colour);
    } else if (const auto it = handlers.constFind(name); it != handlers.constEnd()) {
        (this->*(*it))(element, parent, target, colour);
    }
    // Everything else (defs, title, metadata, gradients, markers, ...) is skipped whole.
}

void SVGTranslator::parseIntoDefinitionGroup(Handler handler, const QDomElement& element, const XForm& parent,
                                             QColor colour)
{
    if (!allowShapes(1))
        return;
    auto* group = new GroupShape;
    (this->*handler)(element, parent, group, colour);
    if (group->children.head)
        registerDefinition(element, group, parent);
    else
        delete group;
}

void SVGTranslator::parseNestedSvg(const QDomElement& element, const XForm& parent, GroupShape* target)
{
    // A nested viewport lies in its parent's user space: x, y, width and
    // height are user lengths there, and its viewBox maps into that box.
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    SvgUnit unit = SvgUnit::None;
    if (parseLength(element.attribute(QStringLiteral("x")).trimmed(), x, unit))
        x = userLength(x, unit);
    if (parseLength(element.attribute(QStringLiteral("y")).trimmed(), y, unit))
        y = userLength(y, unit);
    const bool wOk = parseLength(element.attribute(QStringLiteral("width")).trimmed(), w, unit)
                  && unit != SvgUnit::Percent;
    w = userLength(w, unit);
    const bool hOk = parseLength(element.attribute(QStringLiteral("height")).trimmed(), h, unit)
                  && unit != SvgUnit::Percent;
    h = userLength(h, unit);
    XForm viewport(Point2(x, y));
    const SvgViewBox box = readViewBox(element);
    if (box.valid) {
        float s = 1.0f;
        if (wOk && hOk && w > 0.0f && h > 0.0f)
            s = std::min(w / box.width, h / box.height);
        else if (wOk && w > 0.0f)
            s = w / box.width;
        viewport = XForm(Point2(-box.x, -box.y)) * XForm(s) * viewport;
    }
    const XForm saved = documentTransform;
    documentTransform = viewport * parent;
    readDefinitions(element, QColor());
    parseElement(element, documentTransform, target, QColor());
    documentTransform = saved;
}

void SVGTranslator::parseSymbol(const QDomElement& element, QColor colour)
{
    // Never drawn in place: its content, in its own user units with the
    // viewBox origin at 0, is entered for "use" to place.
    if (!allowShapes(1))
        return;
    const SvgViewBox box = readViewBox(element);
    const XForm saved = documentTransform;
    documentTransform = box.valid ? XForm(Point2(-box.x, -box.y)) : XForm();
    auto* group = new GroupShape;
    readDefinitions(element, colour);
    parseElement(element, documentTransform, group, colour);
    documentTransform = saved;
    if (!group->children.head) {
        delete group;
        return;
    }
    registerDefinition(element, group, XForm());
    if (const auto it = definitions.find(element.attribute(QStringLiteral("id"))); it != definitions.end() && box.valid)
        it->second.viewBoxSize = Point2(box.width, box.height);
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
    Shape* result = buildGroup(element, parent, colour);
    if (!result)
        return;
    if (inDefinitions && !target) {
        registerDefinition(element, result, parent);
        return;
    }
    target->AddChild(result, false);
    const QString id = element.attribute(QStringLiteral("id"));
    if (!id.isEmpty())
        enterDrawingGroup(id, result, parent);
}

void SVGTranslator::parseClipPath(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    // Its contents are imported as shapes; only an image applies it (as a crop).
    Shape* result = buildGroup(element, parent, colour);
    if (!result)
        return;
    if (inDefinitions && !target)
        registerDefinition(element, result, parent);
    else
        target->AddChild(result, false);
}

bool SVGTranslator::elementColor(const QDomElement& element, QColor& colour, bool& none) const
{
    for (QDomElement e = element; !e.isNull(); e = e.parentNode().toElement()) {
        if (e.hasAttribute(QStringLiteral("style")) && svgStyleColor(e.attribute(QStringLiteral("style")), colour, none))
            return true;
        const QString classes = svgClassStyle(e, classRules);
        if (!classes.isEmpty() && svgStyleColor(classes, colour, none))
            return true;
        for (const QString& paint : {QStringLiteral("stroke"), QStringLiteral("fill")}) {
            const QString value = e.attribute(paint);
            if (value.isEmpty())
                continue;
            none = false;
            if (parseSvgColor(value, colour))
                return true;
            if (value == QLatin1String("undefined")) {
                colour = QColor(Qt::black);
                return true;
            }
            none = true;
        }
    }
    return false;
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
