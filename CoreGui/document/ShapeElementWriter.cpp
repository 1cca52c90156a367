#include "document/ShapeElementWriter.h"

#include "shapes/ArrayShape.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerRecord.h"
#include "shapes/path/PathShape.h"
#include "document/ProjectDocument.h"
#include "document/ShapeElementKind.h"
#include "base/ShapeXmlNumbers.h"

#include <QXmlStreamWriter>

namespace {

QString xformText(const XForm& m)
{
    return QStringList{shapeFloatText(m.m11), shapeFloatText(m.m12), shapeFloatText(m.m21),
                       shapeFloatText(m.m22), shapeFloatText(m.dx),  shapeFloatText(m.dy)}
        .join(u' ');
}

QString tabsText(const QList<Point2>& tabs)
{
    QString text;
    for (const Point2& p : tabs)
        text += shapeFloatText(p.x) + u',' + shapeFloatText(p.y) + u' ';
    return text;
}

} // namespace

ShapeElementWriter::ShapeElementWriter(ProjectDocument& doc, QXmlStreamWriter& writer, qint32 version, bool pools)
    : document(doc)
    , xml(writer)
    , formatVersion(version)
    , usePools(pools)
{
}

void ShapeElementWriter::writeFloat(const char* name, float value, int precision)
{
    xml.writeAttribute(QLatin1String(name), shapeFloatText(value, precision));
}

void ShapeElementWriter::writeInt(const char* name, qint32 value)
{
    xml.writeAttribute(QLatin1String(name), QString::number(value));
}

void ShapeElementWriter::writeFlagIfSet(const char* name, bool value)
{
    if (value)
        xml.writeAttribute(QLatin1String(name), QStringLiteral("1"));
}

void ShapeElementWriter::writeShapeListEntry(Shape& shape)
{
    if (shape.GetType() == ShapeKind::Path && static_cast<PathShape&>(shape).prims.isEmpty())
        return;
    if (shape.GetType() == ShapeKind::VirtualArray && static_cast<ArrayShape&>(shape).sources.isEmpty())
        return;
    writeShape(shape);
}

void ShapeElementWriter::writeShape(Shape& shape, const QString& elementName)
{
    const ShapeElementKind* entry = shapeElementKind(shape.GetType());
    if (!entry || entry->leftOut(shape))
        return;
    xml.writeStartElement(elementName);
    writeCommonAttributes(shape);
    entry->writeAttributes(*this, shape);
    entry->writeLeadingChildren(*this, shape);
    xml.writeTextElement(QStringLiteral("XForm"), xformText(shape.transform));
    if (!shape.activeTabs().isEmpty())
        xml.writeTextElement(QStringLiteral("Tabs"), tabsText(shape.activeTabs()));
    entry->writeChildren(*this, shape);
    xml.writeEndElement();
}

void ShapeElementWriter::writeCommonAttributes(Shape& shape)
{
    const ShapeKind kind = shape.GetType();
    xml.writeAttribute(QStringLiteral("Type"), shape.TypeName());
    if (kind != ShapeKind::VirtualArray && shape.LayerRecord())
        xml.writeAttribute(QStringLiteral("CutIndex"), QString::number(shape.LayerRecord()->index));
    if (shape.cutOrder != 0)
        xml.writeAttribute(QStringLiteral("CutOrder"), QString::number(shape.cutOrder));
    if (shape.powerScale != 1.0f)
        xml.writeAttribute(QStringLiteral("PowerScale"), shapeFloatText(shape.powerScale * 100.0f, 6));
    if (!shape.parent && (shape.stateFlags & Shape::Locked))
        xml.writeAttribute(QStringLiteral("Locked"), QStringLiteral("1"));
    const qint32 id = document.shapeIds.value(&shape, -1);
    if (id >= 0)
        xml.writeAttribute(QStringLiteral("ShapeID"), QString::number(id));
    if ((shape.stateFlags & Shape::Attached) && shape.attachedOwner) {
        const qint32 owner = document.shapeIds.value(shape.attachedOwner, -1);
        if (owner >= 0)
            xml.writeAttribute(QStringLiteral("UsedByID"), QString::number(owner));
    }
    if (kind != ShapeKind::VirtualArray && shape.arrayUser) {
        const qint32 arrayId = document.arrayIds.value(shape.arrayUser, -1);
        if (arrayId >= 0)
            xml.writeAttribute(QStringLiteral("VArrayID"), QString::number(arrayId));
    }
    if (carriesPathStart(kind, false)) {
        if (const PathShape* path = shape.GetPath()) {
            if (path->StartV != -1)
                xml.writeAttribute(QStringLiteral("StartV"), QString::number(path->StartV));
            if (path->Direction != 0)
                xml.writeAttribute(QStringLiteral("Direction"), QString::number(path->Direction));
        }
    }
}
