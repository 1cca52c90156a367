#include "io/ScProTranslator.h"

#include "base/RenderPreferences.h"
#include "cutsettings/LayerTables.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathGeometry.h"
#include "shapes/path/PathShape.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Node status bit of a node that starts its path (a move, no segment).
constexpr int moveStatusBit = 1 << 14;

// A finite float, or nothing.
bool readFloat(QStringView text, float& value)
{
    bool ok = false;
    const float v = text.toFloat(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// "x;y" as a point; (0, 0) unless there are exactly two parts, a part that
// is no number counting as 0.
Point2 readPoint(QStringView text)
{
    const QList<QStringView> parts = text.split(u';');
    Point2 point;
    if (parts.size() == 2) {
        readFloat(parts[0], point.x);
        readFloat(parts[1], point.y);
    }
    return point;
}

} // namespace

Shape* SCProTranslator::Import(const char* data, qint64 size)
{
    version = 0.0f;
    scale = Point2(1.0f, 1.0f);
    shapesMade = 0;
    QBuffer buffer;
    if (!openInput(buffer, data, size))
        return nullptr;
    group = new GroupShape;
    readDocument(buffer);
    GroupShape* result = group;
    group = nullptr;
    // An empty group would count as a successful import of nothing.
    if (!result->children.head) {
        delete result;
        return nullptr;
    }
    XForm placement;
    placement.scale(deviceMirrorX() ? -scale.x : scale.x, deviceMirrorY() ? -scale.y : scale.y);
    result->SetTransform(placement);
    return result;
}

bool SCProTranslator::readDocument(QIODevice& device)
{
    QXmlStreamReader xml(&device);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("SignCut"))
        return false;
    readFloat(xml.attributes().value(QLatin1String("Version")), version);
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Image"))
            readImage(xml);
        else
            xml.skipCurrentElement();
    }
    return true;
}

void SCProTranslator::readImage(QXmlStreamReader& xml)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Scale")) {
            readFloat(xml.attributes().value(QLatin1String("x")), scale.x);
            readFloat(xml.attributes().value(QLatin1String("y")), scale.y);
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("Paths")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("Path"))
                    readPath(xml);
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
}

void SCProTranslator::readPath(QXmlStreamReader& xml)
{
    PathGeometry path;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("Nodes")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("Node"))
                readNode(xml, path);
            else
                xml.skipCurrentElement();
        }
    }
    if (path.prims.isEmpty() || ++shapesMade > limits.maxShapes)
        return;
    // A last point that repeats the first closes the path onto its first vertex.
    if (path.verts.first().samePosition(path.verts.last())) {
        path.verts.first().c1x = path.verts.last().c1x;
        path.verts.first().c1y = path.verts.last().c1y;
        path.prims.last().p1 = 0;
        path.verts.removeLast();
    }
    auto* shape = new PathShape;
    shape->setGeometry(std::move(path), true);
    shape->cutSetting = layerSettingAt(0, false);
    group->AddChild(shape, true);
}

void SCProTranslator::readNode(QXmlStreamReader& xml, PathGeometry& path)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    bool ok = false;
    int status = attributes.value(QLatin1String("status")).toInt(&ok);
    if (!ok)
        status = 0;
    const Point2 point = readPoint(attributes.value(QLatin1String("point")));
    const Point2 bez1 = readPoint(attributes.value(QLatin1String("bez1")));
    const Point2 bez2 = readPoint(attributes.value(QLatin1String("bez2")));
    xml.skipCurrentElement();

    const qsizetype n = path.verts.size();
    // A first node is a move whatever its status: there is no vertex before it.
    if ((status & moveStatusBit) || n == 0) {
        path.verts.append(PathVert(point, Point2(), Point2()));
    } else {
        path.verts.last().c0x = bez1.x;
        path.verts.last().c0y = bez1.y;
        path.verts.append(PathVert(point, Point2(), bez2));
    }
    if (n == 0)
        return;
    const PathVert& from = path.verts[n - 1];
    const PathVert& to = path.verts[n];
    const bool straight = from.c0() == from.pos() && to.c1() == to.pos();
    path.prims.append(PathPrim(straight ? PathPrim::Line : PathPrim::Bezier, qint32(n - 1), qint32(n)));
}
