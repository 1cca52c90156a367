#include "FuzzSamples.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/transport/ConnectionKindNames.h"
#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"

#include "AppStartupRecord.h"
#include "CoreGui/image/ImageFixtures.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamWriter>

namespace fuzzsamples {

namespace {

QImage sampleImage()
{
    return imagefix::grey(12, 7, [](int x, int y) { return (x * 21 + y * 35) & 0xff; });
}

// Adds the sample shapes to a document that is current.
QList<Shape*> addShapes(ProjectDocument& doc)
{
    doc.setGeometrySharing(true);
    for (int i = 0; i < 2; ++i) {
        auto* path = new PathShape;
        path->verts = PooledVertList({PathVert(Point2{0, 0}), PathVert(Point2{10, 0}, Point2{1, 1}, Point2{2, 2}),
                                      PathVert(Point2{5, 8})});
        path->prims = PooledPrimList({{PathPrim::Bezier, 0, 1}, {PathPrim::Line, 1, 2}, {PathPrim::Line, 2, 0}});
        doc.AddShape(path, true);
    }
    auto* group = new GroupShape;
    auto* rect = new RectShape;
    rect->halfSize = {3, 4};
    group->AddChild(rect, false);
    group->AddChild(new EllipseShape, false);
    doc.AddShape(group, true);
    doc.AddShape(new PolygonShape, true);
    auto* bitmap = new BitmapShape;
    bitmap->LoadImageData(pngImage(), false);
    doc.AddShape(bitmap, true);
    auto* array = new ArrayShape;
    doc.AddShape(array, true);
    array->AddSources({static_cast<Shape*>(doc.shapes.head)});
    return doc.AllShapes(false);
}

} // namespace

QByteArray projectFile(int formatVersion)
{
    ProjectDocument doc;
    setCurrentDocument(&doc);
    addShapes(doc);
    doc.writeAllLayers = true;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    doc.SaveProject(out, formatVersion, QStringLiteral("Fuzz"));
    setCurrentDocument(nullptr);
    return out.data();
}

QByteArray shapesBlock()
{
    ProjectDocument doc;
    setCurrentDocument(&doc);
    addShapes(doc);
    QList<Shape*> top;
    for (MinNode* n = doc.shapes.head; n; n = n->next)
        top.append(static_cast<Shape*>(n));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    doc.WriteShapes(out, top);
    setCurrentDocument(nullptr);
    return out.data();
}

QList<QByteArray> cutSettingsXml()
{
    QList<QByteArray> out;
    for (const CutSetting* setting : {layerSettingAt(0, false), layerSettingAt(31, false), layerSettingAt(3, true)}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&buffer);
        writer.writeStartElement(QStringLiteral("CutSetting"));
        setting->WriteXml(writer);
        writer.writeEndElement();
        out.append(buffer.data());
    }
    return out;
}

QList<QByteArray> cutSettingsJson()
{
    QList<QByteArray> out;
    for (const CutSetting* setting : {layerSettingAt(0, false), layerSettingAt(31, false), layerSettingAt(3, true)}) {
        QJsonObject object;
        setting->WriteJson(object, true);
        out.append(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    return out;
}

QByteArray deviceRecord()
{
    UserDevice device;
    device.Macros = {{QStringLiteral("Home"), QStringLiteral("$H")}, {QStringLiteral("Air"), QStringLiteral("M8")}};
    QJsonObject object;
    device.WriteJson(object, false, connectionKindNames());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray pngImage()
{
    return imagefix::encode(sampleImage(), "PNG");
}

QByteArray oneBitBmp(bool toolkitRefuses)
{
    QImage mono = sampleImage().convertToFormat(QImage::Format_Mono);
    mono.setDotsPerMeterX(11811);
    mono.setDotsPerMeterY(11811);
    QByteArray bmp = imagefix::encode(mono, "BMP");
    if (toolkitRefuses && bmp.size() > 27)
        bmp[26] = 0; // planes
    return bmp;
}

QList<QByteArray> imageFiles()
{
    const QImage grey = sampleImage();
    const QImage colour = grey.convertToFormat(QImage::Format_RGB32);
    QList<QByteArray> out{pngImage(), oneBitBmp(false), oneBitBmp(true)};
    for (const char* format : {"JPG", "BMP", "TIFF", "WEBP", "TGA"}) {
        const QByteArray bytes = imagefix::encode(colour, format);
        if (!bytes.isEmpty()) // a format without its plug-in
            out.append(bytes);
    }
    out.append(imagefix::encode(grey.convertToFormat(QImage::Format_Grayscale16), "PNG"));
    return out;
}

void exerciseShapes(ProjectDocument& doc)
{
    for (Shape* shape : doc.AllShapes(true)) {
        shape->Bounds();
        if (shape->GetType() == ShapeKind::VirtualArray)
            static_cast<ArrayShape*>(shape)->Placements();
    }
}

} // namespace fuzzsamples
