#include "FuzzTarget.h"

#include "shapes/path/PathGeometryXml.h"
#include "shapes/path/PathShape.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// A path's geometry in both encodings of shape elements: an input that starts
// with "<" holds "V" and "P" elements (version 0), any other the vertex list
// and the primitive list texts (version 1) separated by a zero byte. What is
// read becomes a path shape that is measured and written again.
namespace {

void readElements(const QByteArray& input, QList<PathVert>& verts, QList<PathPrim>& prims)
{
    QXmlStreamReader xml(input);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"V")
            readVertElement(xml, verts);
        else if (xml.name() == u"P")
            readPrimElement(xml, verts.size(), prims);
    }
}

void feed(const QByteArray& input)
{
    QList<PathVert> verts;
    QList<PathPrim> prims;
    if (input.startsWith('<')) {
        readElements(input, verts, prims);
    } else {
        const qsizetype split = input.indexOf('\0');
        parseVertList(QByteArrayView(input).first(split < 0 ? input.size() : split), verts);
        if (split >= 0)
            parsePrimList(QByteArrayView(input).sliced(split + 1), verts.size(), prims);
    }
    PathShape path;
    path.verts = PooledVertList(verts);
    path.prims = PooledPrimList(prims);
    path.Bounds();
    path.IsClosed();
    vertListText(verts);
    primListText(prims, verts.size());
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&out);
    writeVertElements(writer, verts);
    writePrimElements(writer, prims);
}

QList<QByteArray> seeds()
{
    const QList<PathVert> verts{PathVert(Point2{0, 0}), PathVert(Point2{10, 0}, Point2{1, 1}, Point2{2, 2}, true),
                                PathVert(Point2{-5.5f, 8e3f})};
    const QList<PathPrim> prims{{PathPrim::Bezier, 0, 1}, {PathPrim::Line, 1, 2}, {PathPrim::Line, 2, 0}};
    QBuffer elements;
    elements.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&elements);
    writer.writeStartElement(QStringLiteral("Shape"));
    writeVertElements(writer, verts);
    writePrimElements(writer, prims);
    writer.writeEndElement();
    const QByteArray vertText = vertListText(verts).toLatin1();
    return {vertText + '\0' + primListText(prims, verts.size()).toLatin1(),
            vertText + '\0' + primListText(prims.first(2), verts.size()).toLatin1(), elements.data()};
}

} // namespace

CORVANE_FUZZ_TARGET(PathGeometry, feed, seeds)
