#include "document/ShapeElementReader.h"

#include "shapes/GroupShape.h"
#include "cutsettings/LayerTables.h"
#include "document/LegacyLinkTable.h"
#include "shapes/path/PathShape.h"
#include "document/ProjectDocument.h"
#include "base/ProjectLoadWarnings.h"
#include "document/ShapeElementKind.h"
#include "base/ShapeXmlNumbers.h"

#include <QXmlStreamReader>

#include <utility>

namespace {

// Palette slots 0 to 31: negative gives 0, 31 or more 30 plus the lowest bit.
qint32 clampLayerIndex(qint32 index)
{
    if (index < 0)
        return 0;
    if (index >= 31)
        return 30 + (index & 1);
    return index;
}

// The identity's values replaced in order by the first six space-separated
// parts; an empty part between two spaces reads as 0.
XForm parseXForm(QStringView text)
{
    float m[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    int i = 0;
    for (QStringView part : text.tokenize(u' ')) {
        if (i == 6)
            break;
        m[i++] = shapeFloatValue(part);
    }
    return XForm(m[0], m[1], m[2], m[3], m[4], m[5]);
}

QList<Point2> parseTabs(QStringView text)
{
    QList<Point2> points;
    for (QStringView part : text.tokenize(u' ', Qt::SkipEmptyParts)) {
        const QList<QStringView> xy = part.split(u',');
        if (xy.size() == 2)
            points.append({shapeFloatValue(xy[0]), shapeFloatValue(xy[1])});
    }
    return points;
}

} // namespace

ShapeElementReader::ShapeElementReader(ProjectDocument& doc, QXmlStreamReader& reader)
    : document(doc)
    , xml(reader)
{
}

qint32 ShapeElementReader::intAttribute(const char* name) const
{
    return shapeIntValue(element.attributes.value(QLatin1String(name)));
}

float ShapeElementReader::floatAttribute(const char* name) const
{
    return shapeFloatValue(element.attributes.value(QLatin1String(name)));
}

bool ShapeElementReader::hasAttribute(const char* name) const
{
    return element.attributes.hasAttribute(QLatin1String(name));
}

QString ShapeElementReader::stringAttribute(const char* name) const
{
    return element.attributes.value(QLatin1String(name)).toString();
}

void ShapeElementReader::readFlag(const char* name, bool& flag) const
{
    if (hasAttribute(name))
        flag = intAttribute(name) != 0;
}

void ShapeElementReader::warnAtLine(const QString& pattern) const
{
    ProjectLoadWarnings::add(pattern.arg(xml.lineNumber()));
}

Shape* ShapeElementReader::readShape(GroupShape* parent)
{
    if (depth >= MaxDepth) {
        warnAtLine(QStringLiteral("Shapes nested too deeply; skipped the shape at line %1"));
        xml.skipCurrentElement();
        return nullptr;
    }
    const ElementState outer = std::exchange(element, ElementState{});
    element.attributes = xml.attributes();
    const QStringView typeName = element.attributes.value(QLatin1String("Type"));
    ShapeKind kind = ShapeKind::Group;
    const ShapeElementKind* entry = shapeKindFromTypeName(typeName, kind) ? shapeElementKind(kind) : nullptr;
    if (!entry) {
        ProjectLoadWarnings::add(QStringLiteral("bad shape type %1 in file at line %2")
                                     .arg(typeName.toString())
                                     .arg(xml.lineNumber()));
        xml.skipCurrentElement();
        element = outer;
        return nullptr;
    }
    Shape* shape = entry->create();
    shape->loadSerial = document.loadSerial++;
    readCommonAttributes(*shape, parent);
    entry->readAttributes(*this, *shape);
    const qint32 arrayId = element.attributes.hasAttribute(QLatin1String("VArrayID")) ? intAttribute("VArrayID") : -1;
    if (kind != ShapeKind::VirtualArray && arrayId >= 0)
        document.arraySources[arrayId].append(shape);
    element.hasStartV = carriesPathStart(kind, true) && hasAttribute("StartV");
    element.hasDirection = carriesPathStart(kind, true) && hasAttribute("Direction");
    element.startV = intAttribute("StartV");
    element.direction = intAttribute("Direction");
    // Every attribute is read: a copy held on would share the stream reader's
    // text buffer, which then reallocates for the tokens that follow.
    element.attributes = QXmlStreamAttributes();

    ++depth;
    readChildElements(*shape);
    --depth;
    entry->complete(*this, *shape);
    shape->cacheFlags |= Shape::NewShapeCache;
    shape->MarkDirty();
    shape->OnChanged();
    shape->NotifyDependents();
    applyPathStart(*shape);
    if (element.discard || !entry->keep(*shape)) {
        forget(*shape);
        delete shape;
        shape = nullptr;
    }
    element = outer;
    return shape;
}

void ShapeElementReader::readCommonAttributes(Shape& shape, GroupShape* parent)
{
    shape.cutOrder = intAttribute("CutOrder");
    if (hasAttribute("CutIndex"))
        selectLayer(shape, intAttribute("CutIndex"));
    else if (hasAttribute("LayerIndex"))
        selectLayer(shape, intAttribute("LayerIndex"));
    else if (shape.GetType() == ShapeKind::Group)
        shape.cutSetting = nullptr; // the writer leaves the index out for a group without a layer
    else
        selectLayer(shape, 0);
    if (hasAttribute("PowerScale"))
        shape.powerScale = floatAttribute("PowerScale") / 100.0f;
    if (!parent && hasAttribute("Locked")) {
        if (intAttribute("Locked") != 0)
            shape.stateFlags |= Shape::Locked;
        else
            shape.stateFlags &= quint8(~Shape::Locked);
    }
    if (hasAttribute("ShapeID")) {
        const qint32 id = intAttribute("ShapeID");
        document.shapesById.insert(id, &shape);
        document.shapeIds.insert(&shape, id);
    }
    if (hasAttribute("UsesShape"))
        shape.stateFlags |= Shape::HasAttachment;
    for (const char* name : {"UsedByShape", "UsesShape"}) {
        if (hasAttribute(name))
            pairLegacyLink(shape, intAttribute(name));
    }
}

void ShapeElementReader::pairLegacyLink(Shape& shape, qint32 link)
{
    LegacyLinkTable::Entry partner;
    if (!LegacyLinkTable::findPendingLink(link, partner)) {
        LegacyLinkTable::add(&shape, link);
        return;
    }
    if (partner.shape == &shape)
        return;
    // A link pairs two shapes once: a third shape with the same number would
    // give the first one a second owner.
    LegacyLinkTable::remove(partner.shape);
    document.linkReplacedShapes(partner.shape, &shape);
}

void ShapeElementReader::selectLayer(Shape& shape, qint32 index)
{
    const ShapeKind kind = shape.GetType();
    if (kind == ShapeKind::VirtualArray) {
        shape.cutSetting = nullptr;
        return;
    }
    shape.cutSetting = layerSettingAt(clampLayerIndex(index), kind == ShapeKind::Bitmap);
}

void ShapeElementReader::readChildElements(Shape& shape)
{
    const ShapeElementKind* entry = shapeElementKind(shape.GetType());
    while (xml.readNextStartElement()) {
        if (readCommonChild(shape))
            continue;
        if (!entry->readChild(*this, shape))
            xml.skipCurrentElement();
    }
    if (xml.hasError())
        ProjectLoadWarnings::add(QStringLiteral("%1 (line %2?)").arg(xml.errorString()).arg(xml.lineNumber()));
}

bool ShapeElementReader::readCommonChild(Shape& shape)
{
    const QStringView name = xml.name();
    if (name == u"XForm") {
        shape.SetTransform(parseXForm(xml.readElementText()));
        return true;
    }
    if (name == u"Tabs") {
        const quint8 manualBit = (shape.stateFlags & Shape::TabsBActive) ? Shape::TabsBManual : Shape::TabsAManual;
        shape.SetTabs(parseTabs(xml.readElementText()), shape.stateFlags & manualBit);
        return true;
    }
    if (name == u"CutIndex" || name == u"LayerIndex") {
        const QXmlStreamAttributes a = xml.attributes();
        if (!a.isEmpty() && a.first().name() == u"Value")
            selectLayer(shape, shapeIntValue(a.first().value()));
        xml.skipCurrentElement();
        return true;
    }
    return false;
}

void ShapeElementReader::applyPathStart(Shape& shape)
{
    if (!element.hasStartV && !element.hasDirection)
        return;
    PathShape* path = shape.GetPath();
    if (!path)
        return;
    if (element.hasStartV) {
        // Consumers index the vertex list with it.
        const bool valid = element.startV >= -1 && element.startV < path->verts.size();
        path->StartV = valid ? element.startV : -1;
        if (!valid)
            ProjectLoadWarnings::add(QStringLiteral("Start vertex %1 of a shape does not exist").arg(element.startV));
    }
    if (element.hasDirection)
        path->Direction = element.direction;
}

void ShapeElementReader::forget(Shape& shape)
{
    document.shapeIds.remove(&shape);
    document.shapesById.removeIf([&shape](auto it) { return it.value() == &shape; });
    document.usedShapeIds.remove(&shape);
    document.arrayIds.remove(&shape);
    for (QList<Shape*>& members : document.arraySources)
        members.removeAll(&shape);
    document.UnlinkShape(&shape);
    document.linkMap.remove(&shape);
    LegacyLinkTable::remove(&shape);
    document.backupPaths.removeAll(&shape);
}

void ShapeElementReader::readChildren(GroupShape& group)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != u"Shape") {
            xml.skipCurrentElement();
            continue;
        }
        if (Shape* child = readShape(&group))
            group.AddChild(child, false);
    }
    if (xml.hasError())
        ProjectLoadWarnings::add(QStringLiteral("%1 (line %2?)").arg(xml.errorString()).arg(xml.lineNumber()));
}
