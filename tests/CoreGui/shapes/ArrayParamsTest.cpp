#include "shapes/ArrayParams.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "base/ProjectLoadWarnings.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using groupfix::square;

namespace {

// One 10 x 10 source at (0, 0): its centre is (5, 5).
struct Grid {
    std::unique_ptr<PathShape> source{square(0, 0, 10)};
    ArrayParams params;
    Grid(int rows, int cols)
    {
        params.numRows = rows;
        params.numCols = cols;
        params.sources = {source.get()};
    }
    // Where the source's centre lands in cell (i, j).
    Point2 centreAt(int i, int j) const { return params.placements[i][j].map(Point2(5, 5)); }
    // Where a point right of the centre lands, to see mirroring and turns.
    Point2 rightAt(int i, int j) const { return params.placements[i][j].map(Point2(6, 5)); }
};

void expectNear(const Point2& a, const Point2& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

QString writeAttributes(const ArrayParams& p)
{
    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("A"));
    p.writeXml(w);
    w.writeEndElement();
    return xml;
}

ArrayParams readAttributes(const QString& xml, ArrayParams start = {})
{
    QXmlStreamReader r(xml);
    r.readNextStartElement();
    start.readXml(r.attributes());
    return start;
}

} // namespace

TEST(ArrayParams, NothingToBuild)
{
    Grid single(1, 1);
    single.params.placements = {{XForm()}};
    EXPECT_FALSE(single.params.rebuild(false, false));
    EXPECT_TRUE(single.params.placements.isEmpty());

    Grid noSources(2, 2);
    noSources.params.sources.clear();
    EXPECT_FALSE(noSources.params.rebuild(false, false));

    Grid negative(-3, 4); // a damaged record places nothing rather than allocating
    EXPECT_FALSE(negative.params.rebuild(false, false));
    EXPECT_TRUE(negative.params.placements.isEmpty());
}

TEST(ArrayParams, PlacementTable)
{
    struct Case {
        const char* name;
        int rows, cols;
        void (*setup)(ArrayParams&);
        int i, j;
        Point2 centre; // where the source's centre lands
        Point2 right;  // where (6, 5) lands
    };
    const Case cases[] = {
        {"gap spacing", 1, 3, [](ArrayParams&) {}, 0, 2, {35, 5}, {36, 5}},
        {"centre spacing", 1, 3, [](ArrayParams& p) { p.colSpaceFromCenter = true; }, 0, 2, {15, 5}, {16, 5}},
        {"rows step up", 3, 1, [](ArrayParams&) {}, 2, 0, {5, 35}, {6, 35}},
        {"odd row shifted by half", 3, 3, [](ArrayParams& p) { p.rowShiftByHalf = true; }, 1, 0, {12.5f, 20},
         {13.5f, 20}},
        {"even row not shifted", 3, 3, [](ArrayParams& p) { p.rowShiftByHalf = true; }, 2, 1, {20, 35}, {21, 35}},
        {"odd column shifted by half", 3, 3, [](ArrayParams& p) { p.colShiftByHalf = true; }, 0, 1, {20, 12.5f},
         {21, 12.5f}},
        {"odd column mirrored", 1, 4, [](ArrayParams& p) { p.colXMirror = true; }, 0, 3, {50, 5}, {49, 5}},
        {"even column not mirrored", 1, 4, [](ArrayParams& p) { p.colXMirror = true; }, 0, 2, {35, 5}, {36, 5}},
        {"mirrored twice is plain", 2, 2,
         [](ArrayParams& p) {
             p.colXMirror = true;
             p.rowXMirror = true;
         },
         1, 1, {20, 20}, {21, 20}},
        {"odd row mirrored", 2, 2, [](ArrayParams& p) { p.rowXMirror = true; }, 1, 0, {5, 20}, {4, 20}},
        {"reversed columns", 1, 2, [](ArrayParams& p) { p.colReverseDir = true; }, 0, 1, {-10, 5}, {-9, 5}},
        {"reversed rows", 2, 1, [](ArrayParams& p) { p.rowReverseDir = true; }, 1, 0, {5, -10}, {6, -10}},
        {"fixed shifts", 2, 2,
         [](ArrayParams& p) {
             p.colShift = 1;
             p.rowShift = 2;
         },
         1, 1, {22, 21}, {23, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g(c.rows, c.cols);
        c.setup(g.params);
        ASSERT_TRUE(g.params.rebuild(false, false));
        ASSERT_EQ(g.params.placements.size(), c.rows);
        ASSERT_EQ(g.params.placements[0].size(), c.cols);
        EXPECT_TRUE(g.params.placements[0][0].isIdentity());
        expectNear(g.centreAt(c.i, c.j), c.centre);
        expectNear(g.rightAt(c.i, c.j), c.right);
    }
}

TEST(ArrayParams, HalfShiftsAreStored)
{
    Grid g(3, 3);
    g.params.rowShiftByHalf = true;
    g.params.colShiftByHalf = true;
    g.params.rebuild(false, false);
    EXPECT_EQ(g.params.rowShift, 7.5f);
    EXPECT_EQ(g.params.colShift, 7.5f);
}

TEST(ArrayParams, DeviceMirroringKeepsCopiesInPlace)
{
    Grid g(2, 3);
    g.params.rebuild(false, false);
    const Point2 before = g.centreAt(1, 2);
    g.params.rebuild(true, false); // the device now mirrors x
    EXPECT_TRUE(g.params.colReverseDir);
    EXPECT_TRUE(g.params.lastMirrorX);
    expectNear(g.centreAt(1, 2), before);
    g.params.rebuild(true, true);
    EXPECT_TRUE(g.params.rowReverseDir);
    expectNear(g.centreAt(1, 2), before);
}

TEST(ArrayParams, SeededRotationIsReproducible)
{
    auto angles = [](int rows, int cols, qint32 seed) {
        Grid g(rows, cols), plain(rows, cols);
        g.params.randomRotation = true;
        g.params.randomSeed = seed;
        g.params.rebuild(false, false);
        plain.params.rebuild(false, false);
        QList<QList<float>> out;
        for (int i = 0; i < rows; ++i) {
            out.append(QList<float>());
            for (int j = 0; j < cols; ++j) {
                // Turned about the centre, which stays on its grid position.
                expectNear(g.centreAt(i, j), plain.centreAt(i, j));
                const Point2 d = g.rightAt(i, j) - g.centreAt(i, j);
                EXPECT_NEAR(d.length(), 1.0f, 1e-4f);
                out.last().append(std::atan2(d.y, d.x));
            }
        }
        return out;
    };
    const auto a = angles(3, 4, 42);
    EXPECT_EQ(a, angles(3, 4, 42));
    EXPECT_NE(a, angles(3, 4, 43));
    EXPECT_EQ(a[0][0], 0.0f); // the sources themselves are never turned
    // Each row has its own generator: row 1 does not depend on how many
    // copies row 0 consumed.
    const auto wide = angles(2, 6, 42);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(a[1][j], wide[1][j]);
    // Distinct angles within a row.
    EXPECT_NE(a[1][0], a[1][1]);
}

TEST(ArrayParams, AngleGeneratorIsRowSeeded)
{
    ArrayAngleGenerator row0(0, 65536), row1(1, 0);
    ArrayAngleGenerator other(0, 7);
    // i * 65536 + seed: row 1 with seed 0 is row 0 with seed 65536.
    const double first = row0.next();
    EXPECT_EQ(first, row1.next());
    EXPECT_NE(first, other.next());
    ArrayAngleGenerator big(3, 0x7fffffff); // wraps instead of overflowing
    for (int k = 0; k < 100; ++k) {
        const double v = big.next();
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 6.2831854820251465);
    }
}

TEST(ArrayParams, AttributesRoundTrip)
{
    ArrayParams p;
    p.numCols = 4;
    p.numRows = 3;
    p.colSpace = 2.5f;
    p.rowSpace = 0.125f;
    p.colShift = -1.5f;
    p.rowShift = 3;
    p.colSpaceFromCenter = true;
    p.rowReverseDir = true;
    p.colXMirror = true;
    p.rowYMirror = true;
    p.incVariableText = false;
    p.incAmount = 7;
    p.rowShiftByHalf = true;
    p.randomRotation = true;
    p.randomSeed = -12345;
    const QString xml = writeAttributes(p);
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "numCols=\"4\" numRows=\"3\" colSpace=\"2.5\" rowSpace=\"0.125\" colShift=\"-1.5\" rowShift=\"3\" "
        "colSpaceFromCenter=\"1\" rowSpaceFromCenter=\"0\" colReverseDir=\"0\" rowReverseDir=\"1\" "
        "colXMirror=\"1\" rowXMirror=\"0\" colYMirror=\"0\" rowYMirror=\"1\" incVariableText=\"0\" "
        "incAmount=\"7\" colShiftByHalf=\"0\" rowShiftByHalf=\"1\" randomRotation=\"1\" randomSeed=\"-12345\"")))
        << xml.toStdString();

    const ArrayParams back = readAttributes(xml);
    EXPECT_EQ(writeAttributes(back), xml);
    EXPECT_TRUE(back.shareCloneObserver); // never stored
}

TEST(ArrayParams, ReadingToleratesBadAttributes)
{
    ProjectLoadWarnings::clear();
    ArrayParams start;
    start.randomSeed = 9;
    start.numRows = 2;
    const ArrayParams p = readAttributes(
        QStringLiteral("<A numCols=\"abc\" colSpace=\"nan\" rowSpace=\"\" numRows=\"-5\" incAmount=\"99999999999\" "
                       "colXMirror=\"2\" rowXMirror=\"x\"/>"),
        start);
    EXPECT_EQ(p.numCols, 0);       // not a number
    EXPECT_EQ(p.colSpace, 0.0f);   // not a finite number
    EXPECT_EQ(p.rowSpace, 5.0f);   // empty: unchanged
    EXPECT_EQ(p.numRows, 2);       // negative: refused
    EXPECT_EQ(p.incAmount, 0);     // outside 32 bits
    EXPECT_TRUE(p.colXMirror);     // non-zero
    EXPECT_FALSE(p.rowXMirror);
    EXPECT_EQ(p.randomSeed, 9);    // absent: unchanged
    EXPECT_EQ(ProjectLoadWarnings::lines().size(), 1);

    const ArrayParams huge = readAttributes(QStringLiteral("<A numCols=\"2000000000\" numRows=\"2000000000\"/>"));
    EXPECT_EQ(huge.numCols, ArrayParams::MaxCount);
    EXPECT_EQ(huge.numRows, ArrayParams::MaxCount);
    ProjectLoadWarnings::clear();
}

TEST(ArrayParams, ParameterCopyLeavesListsAlone)
{
    Grid g(2, 2);
    g.params.shareCloneObserver = false;
    g.params.randomSeed = 5;
    g.params.rebuild(false, false);
    ArrayParams copy;
    copy.copyParameters(g.params);
    EXPECT_EQ(copy.randomSeed, 5);
    EXPECT_EQ(copy.numCols, 2);
    EXPECT_TRUE(copy.shareCloneObserver);
    EXPECT_TRUE(copy.sources.isEmpty());
    EXPECT_TRUE(copy.placements.isEmpty());

    ArrayParams shared = g.params; // assignment shares the lists
    EXPECT_EQ(shared.sources, g.params.sources);
    EXPECT_EQ(shared.placements.size(), 2);
}

TEST(ArrayParams, GenerateCopiesEveryCellButTheFirst)
{
    const int live = Shape::liveCount();
    Grid g(2, 3);
    ASSERT_TRUE(g.params.generate(false));
    ASSERT_EQ(g.params.copies.size(), 5);
    EXPECT_EQ(g.params.copies[0]->Bounds(), Rect2(15, 0, 10, 10)); // cell (0, 1)
    EXPECT_EQ(g.params.copies[4]->Bounds(), Rect2(30, 15, 10, 10));
    EXPECT_EQ(Shape::liveCount(), live + 1 + 5);

    // A failing layout keeps the old copies.
    g.params.numCols = 1;
    g.params.numRows = 1;
    EXPECT_FALSE(g.params.generate(false));
    EXPECT_EQ(g.params.copies.size(), 5);
    g.params.clearCopies();
    EXPECT_TRUE(g.params.copies.isEmpty());
    EXPECT_EQ(Shape::liveCount(), live + 1);
}

TEST(ArrayParams, GenerateAdvancesSerialsAndKeepsAttachments)
{
    auto* t = groupfix::text(0, 0, 10);
    std::unique_ptr<Shape> text(t), path(square(0, 20, 10));
    t->attach(path.get());
    ArrayParams p;
    p.numCols = 3;
    p.incAmount = 2;
    p.sources = {t}; // only the text: its path comes along
    ASSERT_TRUE(p.generate(false));
    ASSERT_EQ(p.copies.size(), 4); // per cell the text and a copy of its path
    auto* first = dynamic_cast<groupfix::TextOnPath*>(p.copies[0]);
    auto* second = dynamic_cast<groupfix::TextOnPath*>(p.copies[2]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->serial, 2);
    EXPECT_EQ(second->serial, 4);
    EXPECT_EQ(first->path, p.copies[1]);
    EXPECT_EQ(p.copies[1]->attachedOwner, first);
    EXPECT_EQ(t->path, path.get()); // the source keeps its own path
    EXPECT_EQ(path->attachedOwner, t);

    p.incVariableText = false;
    p.generate(false);
    EXPECT_EQ(static_cast<groupfix::TextOnPath*>(p.copies[0])->serial, 0);

    t->stateFlags &= quint8(~Shape::Selected);
    p.generate(true); // selected sources only: none
    EXPECT_TRUE(p.copies.isEmpty());
    p.clearCopies();
}
