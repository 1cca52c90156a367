#include "shapes/path/PathGeometryXml.h"

#include "MessageCapture.h"
#include "base/ProjectLoadWarnings.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

namespace {

// Reads every "V" and "P" element of a small version 0 fragment.
struct V0Result {
    QList<PathVert> verts;
    QList<PathPrim> prims;
    QStringList warnings;
};

V0Result readV0(const QString& body)
{
    ProjectLoadWarnings::clear();
    V0Result r;
    QXmlStreamReader reader(QStringLiteral("<Shape>\n") + body + QStringLiteral("</Shape>"));
    while (reader.readNextStartElement() || reader.name() == u"Shape") {
        if (reader.name() == u"V")
            readVertElement(reader, r.verts);
        else if (reader.name() == u"P")
            readPrimElement(reader, r.verts.size(), r.prims);
        if (reader.name() != u"Shape")
            reader.skipCurrentElement();
    }
    r.warnings = ProjectLoadWarnings::lines();
    ProjectLoadWarnings::clear();
    return r;
}

const PathVert smooth(Point2{10, 20}, Point2{5, 0}, Point2{0, 0}, true);
const PathVert corner(Point2{30, 40}, Point2{0, 0}, Point2{0, 0});

} // namespace

TEST(PathGeometryXml, VersionZeroDefaultsNonFiniteAndBadPrims)
{
    const V0Result r = readV0(QStringLiteral(R"(<V vx="1" vy="2"/>
<V vx="nan" vy="inf" c0x="3" sm="5"/>
<P T="L" p0="0" p1="1"/>
<P T="B" p0="1" p1="2"/>
<P T="X" p0="0" p1="1"/>
<P T="L" p0="0"/>
<P T="B" p0="1" p1="0"/>
)"));
    ASSERT_EQ(r.verts.size(), 2);
    EXPECT_EQ(r.verts[0], PathVert(Point2{1, 2})); // controls (1, 0) and (1, 0)
    EXPECT_EQ(r.verts[1].vx, 0.0f);
    EXPECT_EQ(r.verts[1].vy, 0.0f);
    EXPECT_EQ(r.verts[1].c0x, 3.0f);
    EXPECT_EQ(r.verts[1].sm, 1);
    EXPECT_EQ(r.prims, (QList<PathPrim>{{PathPrim::Line, 0, 1}, {PathPrim::Bezier, 1, 0}}));
    EXPECT_EQ(r.warnings, (QStringList{"Error: prim uses bad vert index (line 5)", "Error: prim has bad type (line 6)",
                                       "Error: prim uses bad vert index (line 7)"}));
}

TEST(PathGeometryXml, VersionZeroWriterLeavesOutReaderDefaults)
{
    QString out;
    QXmlStreamWriter writer(&out);
    writer.writeStartElement("Shape");
    writeVertElements(writer, {PathVert(Point2{1.5f, 2}), smooth});
    writePrimElements(writer, {{PathPrim::Line, 0, 1}, {PathPrim::Bezier, 1, 0}});
    writer.writeEndElement();
    EXPECT_EQ(out, QStringLiteral("<Shape><V vx=\"1.5\" vy=\"2\"/><V vx=\"10\" vy=\"20\" c0x=\"5\" c1x=\"0\" sm=\"1\"/>"
                                  "<P T=\"L\" p0=\"0\" p1=\"1\"/><P T=\"B\" p0=\"1\" p1=\"0\"/></Shape>"));
    const V0Result r = readV0(out.mid(7, out.size() - 15));
    EXPECT_EQ(r.verts, (QList<PathVert>{PathVert(Point2{1.5f, 2}), smooth}));
    EXPECT_EQ(r.prims.size(), 2);
}

TEST(PathGeometryXml, VertListTextRoundTrip)
{
    EXPECT_EQ(vertListText({smooth, corner}), QStringLiteral("V10 20c0x5SV30 40"));
    QList<PathVert> read;
    parseVertList("V10 20c0x5SV30 40", read);
    EXPECT_EQ(read, (QList<PathVert>{smooth, corner}));

    const PathVert odd(Point2{-1.25e-7f, 123456.78f}, Point2{-3, 4}, Point2{5, -6.5f});
    read.clear();
    parseVertList(vertListText({odd}).toLatin1(), read);
    EXPECT_EQ(read, QList<PathVert>{odd});
}

TEST(PathGeometryXml, VertListMalformedTokensReadAsZero)
{
    MessageCapture capture;
    struct Case {
        const char* text;
        QList<PathVert> expected;
    };
    const PathVert zero(Point2{0, 0}, Point2{0, 0}, Point2{0, 0});
    PathVert huge = zero;
    huge.vy = 7;
    const std::string longToken = "V" + std::string(200, '9') + "e999 7"; // longer than any fixed buffer; infinite
    const Case cases[] = {
        {"", {}},
        {"garbage", {}},
        {"Vx 7", {huge}},
        {longToken.c_str(), {huge}},
        {"c0x5", {}}, // values before any vertex belong to none
        {"V1 2c", {PathVert(Point2{1, 2}, Point2{0, 0}, Point2{0, 0})}},
    };
    for (const Case& c : cases) {
        QList<PathVert> read;
        parseVertList(QByteArrayView(c.text), read);
        EXPECT_EQ(read, c.expected) << c.text;
    }
}

TEST(PathGeometryXml, PrimListForms)
{
    const QList<PathPrim> closed{{0, 0, 1}, {0, 1, 2}, {0, 2, 0}};
    const QList<PathPrim> open{{0, 0, 1}, {0, 1, 2}, {0, 2, 3}};
    const QList<PathPrim> mixed{{0, 0, 1}, {1, 1, 2}, {0, 2, 3}};
    EXPECT_EQ(primListText(closed, 3), QStringLiteral("LineClosed"));
    EXPECT_EQ(primListText(open, 4), QStringLiteral("LineOpen"));
    EXPECT_EQ(primListText(mixed, 4), QStringLiteral("L0 1B1 2L2 3"));
    EXPECT_EQ(primListText(open, 5), QStringLiteral("L0 1L1 2L2 3")); // not through every vertex

    struct Case {
        const char* text;
        qsizetype verts;
        QList<PathPrim> expected;
    };
    MessageCapture capture;
    const Case cases[] = {
        {"LineClosed", 3, closed},
        {"LineOpen", 4, open},
        {"LineOpen", 1, {}},
        {"LineClosed", 0, {}},
        {"L0 1B1 2L2 3", 4, mixed},
        {"L5 1L0 1", 3, {{0, 0, 1}}},
        {"L-1 0B0 99999999999999L1 2", 3, {{0, 1, 2}}},
        {"L0 1L0 1", 0, {}}, // no vertex read yet
    };
    for (const Case& c : cases) {
        QList<PathPrim> read;
        parsePrimList(QByteArrayView(c.text), c.verts, read);
        EXPECT_EQ(read, c.expected) << c.text;
    }
}
