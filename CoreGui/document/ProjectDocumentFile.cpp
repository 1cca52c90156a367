// ProjectDocument's project-file members: the whole project written to and
// read from its XML form. The file handling around them is in ProjectFile.cpp.
#include "document/ProjectDocument.h"

#include "CorvaneVersion.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutSettingXml.h"
#include "base/DebugLogFlag.h"
#include "document/ImageCacheReadScope.h"
#include "cutsettings/LayerRecord.h"
#include "cutsettings/LayerTables.h"
#include "document/LegacyLinkTable.h"
#include "base/ProjectLoadWarnings.h"
#include "document/ProjectFile.h"
#include "document/ProjectMachineBlocks.h"
#include "document/ProjectRecordUtils.h"
#include "shapes/Shape.h"
#include "document/ShapeElementReader.h"
#include "document/ShapeElementWriter.h"
#include "document/ShapeLinkResolution.h"
#include "base/ShapeXmlNumbers.h"
#include "shapes/text/VariableText.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString rootName = QStringLiteral(CORVANE_PRODUCT_NAME "Project");

// The layers of one table that a save writes.
void writeLayers(QXmlStreamWriter& xml, const QList<CutSetting*>& table, const QString& element, bool all)
{
    for (const CutSetting* setting : table) {
        const LayerRecord* layer = setting->layer;
        if (!layer || layer->index < 0 || layer->index > 31)
            continue;
        if (!all && setting->useCount <= 0)
            continue;
        xml.writeStartElement(element);
        setting->WriteXml(xml);
        xml.writeEndElement();
    }
}

void readRootAttributes(ProjectDocument& doc, const QXmlStreamAttributes& a)
{
    doc.AppVersion = a.value(QLatin1String("AppVersion")).toString();
    if (doc.AppVersion.isEmpty())
        doc.AppVersion = QStringLiteral("0.8.06");
    doc.DeviceName = a.value(QLatin1String("DeviceName")).toString();
    if (a.hasAttribute(QLatin1String("FormatVersion")))
        doc.FormatVersion = shapeIntValue(a.value(QLatin1String("FormatVersion")));
    const QStringView height = a.value(QLatin1String("MaterialHeight"));
    doc.MaterialHeight = 0.0f;
    if (!height.isEmpty()) {
        bool ok = false;
        const float h = height.toFloat(&ok);
        if (ok && std::isfinite(h))
            doc.MaterialHeight = h;
        else
            ProjectLoadWarnings::add(QStringLiteral("Project MaterialHeight ")
                                     + QCoreApplication::translate("ProjectDocument", "is non-numeric"));
    }
    readFileMirrorAttributes(doc, a);
    if (a.hasAttribute(QLatin1String("AskForSendName")))
        doc.AskForSendName = attributeIsTrue(a.value(QLatin1String("AskForSendName")));
}

} // namespace

bool ProjectDocument::SaveProject(QIODevice& out, qint32 formatVersion, const QString& deviceName)
{
    RegisterSharedGeometry();
    vertPool.prepareForSave();
    primPool.prepareForSave();
    LegacyLinkTable::clear();
    AssignShapeIds();
    imageCache.NumberForSave();
    AssignArrayIds();
    FormatVersion = formatVersion;
    DeviceName = deviceName;
    return WriteProject(out);
}

bool ProjectDocument::WriteProject(QIODevice& out)
{
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    if (xml.hasError())
        return false;
    xml.writeStartElement(rootName);
    xml.writeAttribute(QStringLiteral("AppVersion"), projectFileAppVersion());
    xml.writeAttribute(QStringLiteral("DeviceName"), DeviceName);
    xml.writeAttribute(QStringLiteral("FormatVersion"), QString::number(FormatVersion));
    xml.writeAttribute(QStringLiteral("MaterialHeight"), shapeFloatText(MaterialHeight));
    writeDeviceMirrorAttributes(xml);
    xml.writeAttribute(QStringLiteral("AskForSendName"), boolText(AskForSendName));
    if (!Thumbnail.isEmpty()) {
        xml.writeStartElement(QStringLiteral("Thumbnail"));
        xml.writeAttribute(QStringLiteral("Source"), QString::fromLatin1(Thumbnail.toBase64()));
        xml.writeEndElement();
    }
    xml.writeStartElement(QStringLiteral("VariableText"));
    variableText().writeXml(xml);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("UIPrefs"));
    uiPrefs.WriteXml(xml);
    xml.writeEndElement();
    if (!(autoFeed == AutoFeedPrefs{})) {
        xml.writeStartElement(QStringLiteral("AutoFeedPrefs"));
        writeAutoFeedPrefs(autoFeed, xml);
        xml.writeEndElement();
    }
    writeMachineBlocks(xml);
    if (xml.hasError())
        return false;
    const bool allLayers = writeAllLayers || shapes.count == 0;
    writeLayers(xml, layerSettings(), QStringLiteral("CutSetting"), allLayers);
    if (xml.hasError())
        return false;
    writeLayers(xml, imageLayerSettings(), QStringLiteral("CutSetting_Img"), allLayers);
    if (xml.hasError())
        return false;
    ShapeElementWriter writer(*this, xml, FormatVersion, true);
    for (MinNode* n = shapes.head; n; n = n->next)
        writer.writeShapeListEntry(*static_cast<Shape*>(n));
    if (xml.hasError())
        return false;
    ClearShapeIds();
    LegacyLinkTable::clear();
    xml.writeStartElement(QStringLiteral("Notes"));
    xml.writeAttribute(QStringLiteral("ShowOnLoad"), QString::number(ShowOnLoad));
    xml.writeAttribute(QStringLiteral("Notes"), Notes);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError();
}

bool ProjectDocument::LoadProject(QIODevice& in)
{
    QXmlStreamReader xml(&in);
    if (!xml.readNextStartElement()) // no element at all: nothing to read, unless the input is not XML
        return !xml.hasError() || xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
    if (xml.name() != rootName)
        return false;
    return ReadProject(xml);
}

bool ProjectDocument::ReadProject(QXmlStreamReader& xml)
{
    backupPaths.clear();
    loadSerial = 0;
    rotaryChanged = false;
    QElapsedTimer timer;
    timer.start();
    readRootAttributes(*this, xml.attributes());
    ClearShapeIds();
    ImageCacheReadScope imageScope(*this);
    ClearArrayIds();
    LegacyLinkTable::clear();
    ShapeElementReader reader(*this, xml);
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"VariableText") {
            VariableText& variables = variableText();
            if (!variables.readXml(xml))
                ProjectLoadWarnings::add(QCoreApplication::translate("ProjectDocument", "Could not load CSV file %1")
                                             .arg(variables.fileName));
        } else if (readMachineBlock(xml, *this)) {
            // applied as far as the machine and the user allow
        } else if (name == u"UIPrefs") {
            uiPrefs.ReadXml(xml);
        } else if (name == u"AutoFeedPrefs") {
            readAutoFeedPrefs(autoFeed, xml);
        } else if (name == u"CutSetting" || name == u"CutSetting_Img") {
            readCutSettingXml(xml);
        } else if (name == u"Shape") {
            if (Shape* shape = reader.readShape(nullptr))
                AddShape(shape, true);
        } else if (name == u"Notes") {
            ShowOnLoad = shapeIntValue(xml.attributes().value(QLatin1String("ShowOnLoad")));
            Notes = xml.attributes().value(QLatin1String("Notes")).toString();
            break; // what follows the notes is not ours
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        ProjectLoadWarnings::add(QStringLiteral("%1 (line %2?)").arg(xml.errorString()).arg(xml.lineNumber()));
        loadIncomplete = true;
        ProjectLoadWarnings::add(QCoreApplication::translate(
            "ProjectDocument", "The project file is damaged and was read only in part. Save it under a new name "
                               "to keep the original."));
    }
    resolveShapeLinks(*this);
    imageScope.finish();
    mirrorSharedGeometry(*this);
    resolveLegacyLinks(*this);
    LegacyLinkTable::clear();
    resolveArraySources(*this);
    if (!isVersionAtLeast(AppVersion, QStringLiteral("0.9.17")))
        enableLegacyTabs(*this);
    if (debugLogFlag())
        qDebug().noquote() << "ReadProject:" << timer.elapsed() << "ms";
    return true;
}

Shape* ProjectDocument::ReadShape(QXmlStreamReader& xml, GroupShape* parent)
{
    ShapeElementReader reader(*this, xml);
    return reader.readShape(parent);
}

void ProjectDocument::WriteShape(Shape& shape, qint32 formatVersion, QXmlStreamWriter& xml,
                                 const QString& elementName, bool usePools)
{
    ShapeElementWriter writer(*this, xml, formatVersion, usePools);
    writer.writeShape(shape, elementName);
}
