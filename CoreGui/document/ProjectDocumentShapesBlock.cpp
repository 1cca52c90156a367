#include "document/ProjectDocument.h"

#include "base/DebugLogFlag.h"
#include "document/ImageCacheReadScope.h"
#include "document/LegacyLinkTable.h"
#include "document/ProjectFile.h"
#include "shapes/Shape.h"
#include "document/ShapeElementReader.h"
#include "document/ShapeElementWriter.h"
#include "document/ShapeLinkResolution.h"
#include "base/ShapeXmlNumbers.h"
#include "CorvaneVersion.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>

namespace {

// Roots the reader takes: ours and the sibling milling product's, each as a
// shapes block or as a whole project (of which only the shapes are read).
constexpr std::array<const char*, 4> acceptedRoots{"CorvaneShapes", "SorvathShapes", "CorvaneProject",
                                                   "SorvathProject"};

bool isAcceptedRoot(QStringView name)
{
    for (const char* root : acceptedRoots) {
        if (name == QLatin1String(root))
            return true;
    }
    return false;
}

} // namespace

void ProjectDocument::WriteShapes(QIODevice& out, const QList<Shape*>& list)
{
    RegisterSharedGeometry();
    vertPool.prepareForSave();
    primPool.prepareForSave();
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral(CORVANE_PRODUCT_NAME "Shapes"));
    xml.writeAttribute(QStringLiteral("FormatVersion"), QString::number(FormatVersion));
    writeDeviceMirrorAttributes(xml);
    LegacyLinkTable::clear();
    AssignShapeIds();
    imageCache.NumberForSave();
    AssignArrayIds();
    ShapeElementWriter writer(*this, xml, FormatVersion, true);
    for (Shape* shape : list)
        writer.writeShape(*shape);
    ClearShapeIds();
    LegacyLinkTable::clear();
    xml.writeEndElement();
    xml.writeEndDocument();
}

bool ProjectDocument::ReadShapes(QIODevice& in, bool addReferences)
{
    QElapsedTimer timer;
    timer.start();
    QXmlStreamReader xml(&in);
    if (!xml.readNextStartElement() || !isAcceptedRoot(xml.name()))
        return false;
    {
        // Let go of the root's attributes before reading on (see ShapeElementReader::readShape).
        const QXmlStreamAttributes root = xml.attributes();
        if (root.hasAttribute(QLatin1String("FormatVersion")))
            FormatVersion = shapeIntValue(root.value(QLatin1String("FormatVersion")));
        readFileMirrorAttributes(*this, root);
    }
    ClearShapeIds();
    ImageCacheReadScope imageScope(*this);
    ClearArrayIds();
    LegacyLinkTable::clear();
    ShapeElementReader reader(*this, xml);
    while (xml.readNextStartElement()) {
        if (xml.name() != u"Shape") {
            xml.skipCurrentElement();
            continue;
        }
        if (Shape* shape = reader.readShape(nullptr))
            AddShape(shape, addReferences);
    }
    resolveShapeLinks(*this);
    imageScope.finish();
    resolveLegacyLinks(*this);
    LegacyLinkTable::clear();
    resolveArraySources(*this);
    if (debugLogFlag())
        qDebug().noquote() << "ReadShapes:" << timer.elapsed() << "ms";
    return true;
}
