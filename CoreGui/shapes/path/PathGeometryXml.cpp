#include "shapes/path/PathGeometryXml.h"

#include "shapes/path/PathTokens.h"
#include "base/ProjectLoadWarnings.h"
#include "base/ShapeXmlNumbers.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace {

float finiteOrZero(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

void sanitize(PathVert& v)
{
    for (float* f : {&v.vx, &v.vy, &v.c0x, &v.c0y, &v.c1x, &v.c1y})
        *f = finiteOrZero(*f);
}

bool validIndex(qint32 i, qsizetype count)
{
    return i >= 0 && i < count;
}

void warnAtLine(const char* text, const QXmlStreamReader& reader)
{
    ProjectLoadWarnings::add(QString::fromLatin1(text).arg(reader.lineNumber()));
}

// An explicit primitive list's entries: "L" or "B", then two indices.
bool parseExplicitPrims(QByteArrayView text, qsizetype vertCount, QList<PathPrim>& prims)
{
    qsizetype pos = 0;
    int warnings = pathTokenWarningBudget;
    while (pos < text.size()) {
        if (prims.size() >= maxPathVertices)
            return false;
        const char c = text[pos++];
        if (c != 'L' && c != 'B')
            continue;
        qint32 p0 = 0, p1 = 0;
        const bool ok = readPathInt(text, pos, p0, &warnings) && readPathInt(text, pos, p1, &warnings);
        if (ok && validIndex(p0, vertCount) && validIndex(p1, vertCount))
            prims.append(PathPrim(c == 'B' ? PathPrim::Bezier : PathPrim::Line, p0, p1));
    }
    return true;
}

bool isClosedRing(const QList<PathPrim>& prims, qsizetype n)
{
    if (prims.size() != n || n == 0)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const PathPrim& p = prims.at(i);
        if (p.isBezier() || p.p0 != i || p.p1 != (i + 1) % n)
            return false;
    }
    return true;
}

bool isOpenRun(const QList<PathPrim>& prims, qsizetype n)
{
    if (n < 2 || prims.size() != n - 1)
        return false;
    for (qsizetype i = 0; i < n - 1; ++i) {
        const PathPrim& p = prims.at(i);
        if (p.isBezier() || p.p0 != i || p.p1 != i + 1)
            return false;
    }
    return true;
}

} // namespace

bool readVertElement(const QXmlStreamReader& reader, QList<PathVert>& verts)
{
    if (verts.size() >= maxPathVertices)
        return false;
    PathVert v;
    // Walked as a constant list: a temporary one would be copied whole for its begin().
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute& a : attributes) {
        const QStringView name = a.name();
        const QStringView value = a.value();
        if (name == u"vx")
            v.vx = shapeFloatValue(value);
        else if (name == u"vy")
            v.vy = shapeFloatValue(value);
        else if (name == u"c0x")
            v.c0x = shapeFloatValue(value);
        else if (name == u"c0y")
            v.c0y = shapeFloatValue(value);
        else if (name == u"c1x")
            v.c1x = shapeFloatValue(value);
        else if (name == u"c1y")
            v.c1y = shapeFloatValue(value);
        else if (name == u"sm")
            v.sm = shapeIntValue(value) != 0 ? 1 : 0;
    }
    verts.append(v);
    return true;
}

bool readPrimElement(const QXmlStreamReader& reader, qsizetype vertCount, QList<PathPrim>& prims)
{
    if (prims.size() >= maxPathVertices)
        return false;
    const QXmlStreamAttributes attributes = reader.attributes();
    const QStringView type = attributes.value(QLatin1String("T"));
    if (type != u"L" && type != u"B") {
        warnAtLine("Error: prim has bad type (line %1)", reader);
        return false;
    }
    bool ok0 = false, ok1 = false;
    const qint32 p0 = attributes.value(QLatin1String("p0")).toInt(&ok0);
    const qint32 p1 = attributes.value(QLatin1String("p1")).toInt(&ok1);
    if (!ok0 || !ok1 || !validIndex(p0, vertCount) || !validIndex(p1, vertCount)) {
        warnAtLine("Error: prim uses bad vert index (line %1)", reader);
        return false;
    }
    prims.append(PathPrim(type == u"B" ? PathPrim::Bezier : PathPrim::Line, p0, p1));
    return true;
}

void writeVertElements(QXmlStreamWriter& writer, const QList<PathVert>& verts)
{
    for (const PathVert& v : verts) {
        writer.writeStartElement(QStringLiteral("V"));
        writer.writeAttribute(QStringLiteral("vx"), shapeFloatText(v.vx));
        writer.writeAttribute(QStringLiteral("vy"), shapeFloatText(v.vy));
        // Written only where they differ from what the reader assumes.
        if (v.c0x != 1.0f)
            writer.writeAttribute(QStringLiteral("c0x"), shapeFloatText(v.c0x));
        if (v.c0y != 0.0f)
            writer.writeAttribute(QStringLiteral("c0y"), shapeFloatText(v.c0y));
        if (v.c1x != 1.0f)
            writer.writeAttribute(QStringLiteral("c1x"), shapeFloatText(v.c1x));
        if (v.c1y != 0.0f)
            writer.writeAttribute(QStringLiteral("c1y"), shapeFloatText(v.c1y));
        if (v.sm != 0)
            writer.writeAttribute(QStringLiteral("sm"), QString::number(v.sm));
        writer.writeEndElement();
    }
}

void writePrimElements(QXmlStreamWriter& writer, const QList<PathPrim>& prims)
{
    for (const PathPrim& p : prims) {
        writer.writeStartElement(QStringLiteral("P"));
        writer.writeAttribute(QStringLiteral("T"), p.type == PathPrim::Line ? QStringLiteral("L") : QStringLiteral("B"));
        writer.writeAttribute(QStringLiteral("p0"), QString::number(p.p0));
        writer.writeAttribute(QStringLiteral("p1"), QString::number(p.p1));
        writer.writeEndElement();
    }
}

bool parseVertList(QByteArrayView text, QList<PathVert>& verts)
{
    // Control values default to 0 in this encoding, unlike in "V" elements.
    const PathVert fresh(Point2{0.0f, 0.0f}, Point2{0.0f, 0.0f}, Point2{0.0f, 0.0f});
    PathVert current = fresh;
    bool started = false;
    const auto finish = [&] {
        if (started) {
            sanitize(current);
            verts.append(current);
        }
        current = fresh;
    };
    qsizetype pos = 0;
    int warnings = pathTokenWarningBudget;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == 'V') {
            finish();
            if (verts.size() >= maxPathVertices)
                return false;
            started = true;
            readPathFloat(text, pos, current.vx, &warnings);
            readPathFloat(text, pos, current.vy, &warnings);
        } else if (c == 'S') {
            current.sm = 1;
        } else if (c == 'c' && pos + 1 < text.size() && (text[pos] == '0' || text[pos] == '1')
                   && (text[pos + 1] == 'x' || text[pos + 1] == 'y')) {
            const bool first = text[pos] == '0';
            const bool x = text[pos + 1] == 'x';
            pos += 2;
            float& target = first ? (x ? current.c0x : current.c0y) : (x ? current.c1x : current.c1y);
            readPathFloat(text, pos, target, &warnings);
        }
    }
    finish();
    return true;
}

bool parsePrimList(QByteArrayView text, qsizetype vertCount, QList<PathPrim>& prims)
{
    const QByteArrayView trimmed = text.trimmed();
    const qsizetype n = std::min(vertCount, maxPathVertices);
    if (trimmed == "LineOpen") {
        for (qsizetype i = 0; i + 1 < n; ++i)
            prims.append(PathPrim(PathPrim::Line, qint32(i), qint32(i + 1)));
    } else if (trimmed == "LineClosed") {
        for (qsizetype i = 0; i < n; ++i)
            prims.append(PathPrim(PathPrim::Line, qint32(i), qint32((i + 1) % n)));
    } else {
        return parseExplicitPrims(text, vertCount, prims);
    }
    return n == vertCount;
}

QString vertListText(const QList<PathVert>& verts)
{
    QString text;
    text.reserve(verts.size() * 25);
    const auto control = [&](const char* name, float value) {
        if (value != 0.0f)
            text += QLatin1String(name) + shapeFloatText(value);
    };
    for (const PathVert& v : verts) {
        text += u'V' + shapeFloatText(v.vx) + u' ' + shapeFloatText(v.vy);
        control("c0x", v.c0x);
        control("c0y", v.c0y);
        control("c1x", v.c1x);
        control("c1y", v.c1y);
        if (v.sm)
            text += u'S';
    }
    return text;
}

QString primListText(const QList<PathPrim>& prims, qsizetype vertCount)
{
    if (isClosedRing(prims, vertCount))
        return QStringLiteral("LineClosed");
    if (isOpenRun(prims, vertCount))
        return QStringLiteral("LineOpen");
    QString text;
    text.reserve(prims.size() * 10);
    for (const PathPrim& p : prims)
        text += (p.type == PathPrim::Line ? u'L' : u'B') + QString::number(p.p0) + u' ' + QString::number(p.p1);
    return text;
}
