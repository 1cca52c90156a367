#include "DxfImportFixture.h"

// Block definitions, inserts (nested, scaled, rotated, arrays) and the
// definitions that could not be resolved.

namespace {

using DxfBlocks = DxfImportFixture;

QByteArray block(const QByteArray& name, const QByteArray& content, const QByteArray& base = "10 0|20 0")
{
    return "0 BLOCK|8 0|2 " + name + "|70 0|" + base + "|" + content + "|0 ENDBLK";
}

QByteArray insert(const QByteArray& name, const QByteArray& rest = "10 0|20 0")
{
    return "0 INSERT|2 " + name + "|" + rest;
}

Point2 circleCentre(Shape* circle)
{
    return circle->GetWorldTransform().map({0.0f, 0.0f});
}

bool near(const Point2& a, const Point2& b)
{
    return (a - b).length() < 1e-3f;
}

} // namespace

TEST_F(DxfBlocks, InsertsPlaceTheBlockFromItsBasePoint)
{
    const QByteArray blocks = block("B", "0 CIRCLE|10 5|20 5|40 1", "10 5|20 5");
    const std::unique_ptr<Shape> imported = import(drawing(insert("B", "10 100|20 0"), {}, {}, blocks));
    const QList<Shape*> circles = leavesOf(imported.get(), ShapeKind::Ellipse);
    ASSERT_EQ(circles.size(), 1);
    EXPECT_TRUE(near(circleCentre(circles.first()), Point2(100.0f, 0.0f)));
}

TEST_F(DxfBlocks, BlocksDefinedFarAwayAreMeasuredFromTheirBasePoint)
{
    const QByteArray blocks = block("Far", "0 CIRCLE|10 5000000|20 5000000|40 1", "10 5000000|20 5000000");
    const std::unique_ptr<Shape> imported = import(drawing(insert("Far", "10 10|20 20"), {}, {}, blocks));
    const QList<Shape*> circles = leavesOf(imported.get(), ShapeKind::Ellipse);
    ASSERT_EQ(circles.size(), 1);
    EXPECT_TRUE(near(circleCentre(circles.first()), Point2(10.0f, 20.0f)));
}

TEST_F(DxfBlocks, ScaleAndRotationTurnCounterClockwise)
{
    const QByteArray blocks = block("L", "0 LINE|10 0|20 0|11 10|21 0");
    const std::unique_ptr<Shape> imported =
        import(drawing(insert("L", "10 3|20 4|41 2|42 1|50 90"), {}, {}, blocks));
    PathShape* line = onlyPath(imported.get());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(near(worldVertex(line, 0), Point2(3.0f, 4.0f)));
    EXPECT_TRUE(near(worldVertex(line, 1), Point2(3.0f, 24.0f)));
}

TEST_F(DxfBlocks, NestedBlocksResolveInAnyDefinitionOrder)
{
    const QByteArray a = block("A", insert("B", "10 10|20 0") + "|0 LINE|10 0|20 0|11 1|21 0");
    const QByteArray b = block("B", insert("C", "10 0|20 10|50 90"));
    const QByteArray c = block("C", "0 CIRCLE|10 5|20 0|40 1");
    for (const QByteArray& blocks : {a + "|" + b + "|" + c, c + "|" + b + "|" + a, b + "|" + a + "|" + c}) {
        const std::unique_ptr<Shape> imported = import(drawing(insert("A", "10 100|20 100"), {}, {}, blocks));
        const QList<Shape*> circles = leavesOf(imported.get(), ShapeKind::Ellipse);
        ASSERT_EQ(circles.size(), 1);
        // C's circle at (5, 0), turned by 90 into (0, 5), moved by (0, 10) in B, by (10, 0) in A.
        EXPECT_TRUE(near(circleCentre(circles.first()), Point2(110.0f, 115.0f)));
        EXPECT_EQ(leavesOf(imported.get(), ShapeKind::Path).size(), 1);
    }
}

TEST_F(DxfBlocks, ArrayInsertsPlaceEveryCell)
{
    const QByteArray blocks = block("P", "0 CIRCLE|10 0|20 0|40 1");
    const std::unique_ptr<Shape> imported =
        import(drawing(insert("P", "10 0|20 0|70 3|71 2|44 10|45 20|50 90"), {}, {}, blocks));
    const QList<Shape*> circles = leavesOf(imported.get(), ShapeKind::Ellipse);
    ASSERT_EQ(circles.size(), 6);
    // The grid turns with the insert: columns go up, rows go left.
    QList<Point2> centres;
    for (Shape* circle : circles)
        centres.append(circleCentre(circle));
    for (const Point2 want : {Point2(0, 0), Point2(0, 10), Point2(0, 20), Point2(-20, 0), Point2(-20, 20)})
        EXPECT_TRUE(std::any_of(centres.begin(), centres.end(), [&](const Point2& p) { return near(p, want); }))
            << want.x << "," << want.y;
}

TEST_F(DxfBlocks, CircularAndMissingBlocksAreReportedAndDropped)
{
    const QByteArray self = block("A", insert("A") + "|0 LINE|10 0|20 0|11 5|21 0");
    std::unique_ptr<Shape> imported = import(drawing(insert("A"), {}, {}, self));
    EXPECT_EQ(leaves(imported.get()).size(), 1); // A's line, without the self copy
    QString log = messages.messages().join('\n');
    EXPECT_TRUE(log.contains("Not all block insert references could be fixed - possible circular?"));
    EXPECT_TRUE(log.contains("=> A"));

    messages.clear();
    const QByteArray missing = block("M", insert("NOWHERE") + "|0 LINE|10 0|20 0|11 5|21 0");
    imported = import(drawing(insert("M") + "|" + insert("NOWHERE"), {}, {}, missing));
    EXPECT_EQ(leaves(imported.get()).size(), 1);
    EXPECT_TRUE(messages.messages().join('\n').contains("=> NOWHERE"));

    // An empty definition places nothing and leaves no placeholder behind.
    const QByteArray empty = block("E", "") + "|" + block("F", insert("E") + "|0 LINE|10 0|20 0|11 5|21 0");
    imported = import(drawing(insert("E") + "|" + insert("F"), {}, {}, empty));
    const QList<Shape*> all = leaves(imported.get());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(static_cast<PathShape*>(all.first())->verts.size(), 2);
}

TEST_F(DxfBlocks, RedefinedAndUnfinishedBlocksLeaveNothingDangling)
{
    // The first D holds an insert still waiting for X and a registered circle;
    // the second definition replaces it.
    const QByteArray twice = block("D", insert("X") + "|0 CIRCLE|62 1|10 0|20 0|40 1") + "|"
        + block("D", "0 CIRCLE|62 5|10 0|20 0|40 2") + "|" + block("X", "0 LINE|10 0|20 0|11 1|21 0");
    std::unique_ptr<Shape> imported = import(drawing(insert("D"), {}, {}, twice));
    QList<Shape*> circles = leavesOf(imported.get(), ShapeKind::Ellipse);
    ASSERT_EQ(circles.size(), 1);
    EXPECT_EQ(static_cast<EllipseShape*>(circles.first())->GetSize(), Point2(2.0f, 2.0f));
    EXPECT_EQ(leavesOf(imported.get(), ShapeKind::Path).size(), 0);

    // A BLOCK without ENDBLK followed by another: the first one is dropped.
    const QByteArray unfinished = "0 BLOCK|2 U|10 0|20 0|" + insert("X") + "|0 CIRCLE|10 0|20 0|40 1|"
        + block("V", "0 CIRCLE|10 0|20 0|40 3") + "|" + block("X", "0 LINE|10 0|20 0|11 1|21 0");
    imported = import(drawing(insert("V") + "|" + insert("U"), {}, {}, unfinished));
    circles = leavesOf(imported.get(), ShapeKind::Ellipse);
    ASSERT_EQ(circles.size(), 1);
    EXPECT_EQ(static_cast<EllipseShape*>(circles.first())->GetSize(), Point2(3.0f, 3.0f));
}

// A block is drawn only where an insert places it, so what it cannot draw
// is named only for the blocks the model space reaches: ezdxf's drawings
// with the arrow-head blocks of the default dimension set-up (a SOLID in
// _CLOSEDFILLED), unused, inserted, and a SOLID in a block inside a block.
TEST_F(DxfBlocks, OnlyTheBlocksADrawingInsertsNameWhatTheyCannotDraw)
{
    if (!hasEzdxf())
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/install-deps installs it)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QJsonArray cases = ezdxfCases(QStringLiteral("block-warnings.py"), folder.path());
    ASSERT_EQ(cases.size(), 3);
    for (const QJsonValue& value : cases) {
        const QJsonObject c = value.toObject();
        SCOPED_TRACE(c.value("name").toString().toStdString());
        QFile file(c.value("file").toString());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::unique_ptr<Shape> imported = import(file.readAll());
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(translator->warnings.lines(), c.value("warnings").toVariant().toStringList());
    }
}

// Inserts that reach blocks circularly: each block's warnings count once and
// the import ends; a block reached only from an unused one counts nothing.
TEST_F(DxfBlocks, BlocksInsertedCircularlyNameTheirLossesOnce)
{
    const QByteArray solid = "0 SOLID|10 0|20 0|11 1|21 0|12 0|22 1";
    const QByteArray blocks = block("A", insert("B") + "|" + solid + "|0 LINE|10 0|20 0|11 5|21 0") + "|"
        + block("B", insert("A") + "|" + solid + "|0 HATCH|8 0") + "|" + block("UNUSED", insert("C")) + "|"
        + block("C", "0 HATCH|8 0");
    const std::unique_ptr<Shape> imported = import(drawing(insert("A") + "|" + insert("A", "10 50|20 0"), {}, {}, blocks));
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(translator->warnings.lines(),
              (QStringList{"SOLID entities (not supported): 2", "HATCH entities (not supported): 1"}));
}
