#include "DxfImportFixture.h"
#include "TestPaths.h"

#include "FuzzTarget.h"
#include "ImportFuzz.h"

#include <QDir>
#include <QElapsedTimer>

// Files made to exhaust, and damaged files: each ends with a message or a
// bounded result, never a crash or a hang (the suite runs under the
// address and undefined-behaviour sanitizers).

namespace {

class DxfHostile : public DxfImportFixture
{
protected:
    static bool bounded(Shape* shape)
    {
        if (!shape)
            return true;
        const Rect2 b = shape->Bounds();
        return std::isfinite(b.x) && std::isfinite(b.y) && b.w < 1e7f && b.h < 1e7f;
    }

    bool reported(const char* text) const { return messages.messages().join('\n').contains(QLatin1String(text)); }
};

// Blocks L0..Ln, each holding copies inserts of the one before.
QByteArray insertChain(int levels, int copies)
{
    QByteArray blocks = "0 BLOCK|2 L0|10 0|20 0|0 LINE|10 0|20 0|11 1|21 0|0 ENDBLK";
    for (int level = 1; level <= levels; ++level) {
        blocks += "|0 BLOCK|2 L" + QByteArray::number(level) + "|10 0|20 0";
        for (int i = 0; i < copies; ++i)
            blocks += "|0 INSERT|2 L" + QByteArray::number(level - 1) + "|10 " + QByteArray::number(i) + "|20 0";
        blocks += "|0 ENDBLK";
    }
    return blocks;
}

} // namespace

TEST_F(DxfHostile, ExponentialInsertChainsAreRefusedWithAMessage)
{
    QElapsedTimer timer;
    timer.start();
    const ImportLimits limits = ImportLimits::reduced();
    const std::unique_ptr<Shape> imported =
        import(drawing("0 INSERT|2 L8|10 0|20 0", {}, {}, insertChain(8, 10)), limits);
    EXPECT_EQ(imported, nullptr);
    EXPECT_TRUE(reported("more than 10000 shapes"));
    // A short chain within the limits imports whole.
    const std::unique_ptr<Shape> small =
        import(drawing("0 INSERT|2 L3|10 0|20 0", {}, {}, insertChain(3, 10)), limits);
    EXPECT_EQ(leaves(small.get()).size(), 1000);
    EXPECT_LT(timer.elapsed(), 60'000); // a guard against a hang, not a speed goal
}

TEST_F(DxfHostile, ArrayInsertsCountEveryCopy)
{
    const QByteArray blocks = "0 BLOCK|2 P|10 0|20 0|0 CIRCLE|10 0|20 0|40 1|0 ENDBLK";
    EXPECT_EQ(import(drawing("0 INSERT|2 P|70 1000000000|71 1000000000|44 1|45 1", {}, {}, blocks)), nullptr);
    EXPECT_TRUE(reported("more than"));
    ImportLimits limits;
    limits.maxShapes = 50;
    EXPECT_EQ(import(drawing("0 INSERT|2 P|70 10|71 10|44 1|45 1", {}, {}, blocks), limits), nullptr);
    EXPECT_NE(import(drawing("0 INSERT|2 P|70 4|71 4|44 1|45 1", {}, {}, blocks), limits), nullptr);
}

TEST_F(DxfHostile, NestingDeeperThanTheLimitCountsAsCircular)
{
    ImportLimits limits;
    limits.maxNestingDepth = 8;
    const std::unique_ptr<Shape> imported =
        import(drawing("0 INSERT|2 L20|10 0|20 0", {}, {}, insertChain(20, 1)), limits);
    EXPECT_TRUE(reported("possible circular"));
    EXPECT_TRUE(bounded(imported.get()));
    EXPECT_LE(leaves(imported.get()).size(), 1);
}

TEST_F(DxfHostile, HostileFilesEndWithNothingOrABoundedResult)
{
    const QByteArray twice = "0 BLOCK|2 D|10 0|20 0|0 INSERT|2 X|10 0|20 0|0 CIRCLE|10 0|20 0|40 1|0 ENDBLK|"
                             "0 BLOCK|2 D|10 0|20 0|0 INSERT|2 D|10 0|20 0|0 ENDBLK|"
                             "0 BLOCK|2 D|10 0|20 0|0 BLOCK|2 X|0 INSERT|2 D|0 LINE|10 0|20 0|11 1|21 0";
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"block defined twice with inserts", drawing("0 INSERT|2 D|0 INSERT|2 X", {}, {}, twice)},
        {"self insert", drawing("0 INSERT|2 S", {}, {}, "0 BLOCK|2 S|0 INSERT|2 S|0 ENDBLK")},
        {"spline degree 40", drawing("0 SPLINE|71 40|72 2|73 2|40 0|40 1|10 0|20 0|10 1|20 1")},
        {"short knot list", drawing("0 SPLINE|71 3|72 2|73 4|40 0|40 1|10 0|20 0|10 1|20 1|10 2|20 0|10 3|20 1")},
        {"line-type scale 1e-12", drawing("0 LINE|6 D|48 1e-12|10 0|20 0|11 1000|21 0", {},
                                          "0 LTYPE|2 D|73 2|40 10|49 5|49 -5")},
        {"polyface index 1e9", drawing("0 POLYLINE|70 64|0 VERTEX|70 192|10 0|20 0|0 VERTEX|70 128|71 1000000000|"
                                       "72 -1000000000|73 1|74 2147483647|0 SEQEND")},
        {"1e308 coordinates", drawing("0 LINE|10 -1e308|20 1e308|11 1e308|21 -1e308|0 CIRCLE|10 1e308|20 0|40 1e308|"
                                      "0 ARC|10 0|20 0|40 1e308|50 0|51 1e308|0 LWPOLYLINE|10 1e308|20 0|42 1e308|"
                                      "10 0|20 0|0 ELLIPSE|10 0|20 0|11 1e308|21 0|40 1e308|41 0|42 1",
                                      "9 $INSUNITS|70 7")},
        {"inf and nan values", drawing("0 LINE|10 inf|20 0|11 nan|21 0|0 CIRCLE|10 0|20 0|40 inf|0 TEXT|10 0|20 0|"
                                       "40 nan|1 x|0 INSERT|2 B|41 inf|50 nan")},
        {"text of zero height", drawing("0 TEXT|10 0|20 0|40 0|1 x|0 MTEXT|10 0|20 0|40 0|41 0|71 99|72 1|1 y")},
        {"bulge of 1e-30 and 1e30", drawing("0 LWPOLYLINE|10 0|20 0|42 1e-30|10 1|20 0|42 1e30|10 2|20 0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Shape> imported = import(c.file, ImportLimits::reduced());
        EXPECT_TRUE(bounded(imported.get()));
    }
}

TEST_F(DxfHostile, CorruptInputsGiveNothingOrWhatWasReadBeforeTheDamage)
{
    const QByteArray good = drawing("0 LINE|10 0|20 0|11 5|21 0|0 CIRCLE|10 0|20 0|40 2");
    const struct {
        const char* name;
        QByteArray file;
        int shapes; // -1: nothing at all
    } cases[] = {
        {"empty", "", -1},
        {"only a code", "0", -1},
        {"truncated in the middle of a value", good.left(good.indexOf("CIRCLE") + 3), 1},
        {"truncated before a value line end", good.left(good.indexOf("11\n5") + 4), -1},
        {"letter code", QByteArray(good).replace("\n20\n0\n40", "\nx20\n0\n40"), 1},
        {"code beyond int", QByteArray(good).replace("\n40\n", "\n99999999999\n"), 1},
        {"group code swapped with its value", QByteArray(good).replace("10\n0\n20", "0\n10\n20"), -1},
        {"value that is no number", QByteArray(good).replace("11\n5\n", "11\nfive\n"), 1},
        {"NUL bytes", QByteArray(good).replace("LINE", QByteArray("LI\0E", 4)), 1},
        {"section never ended", good.left(good.indexOf("0\nENDSEC")), 2},
        {"binary noise", QByteArray("\x00\xff\x0d\x0a\x80 0\x0a", 8).repeated(100), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Shape> imported = import(c.file);
        if (c.shapes < 0)
            EXPECT_EQ(imported, nullptr);
        else
            EXPECT_EQ(leaves(imported.get()).size(), c.shapes);
    }
}

TEST_F(DxfHostile, DamagedCopiesOfTheFixturesNeverCrash)
{
    ImportFuzzOptions options;
    options.truncations = 20;
    options.mutationRounds = 40;
    for (const char* name : {"r12.dxf", "r2000.dxf", "r2018.dxf"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixture(QString::fromLatin1(name));
        ASSERT_FALSE(bytes.isEmpty());
        forEachImportFuzzCopy(
            bytes,
            [this](const QByteArray& copy) {
                const std::unique_ptr<Shape> imported = import(copy, ImportLimits::reduced());
                EXPECT_TRUE(bounded(imported.get()));
            },
            options);
    }
}

TEST(DxfImportFuzzFeeder, ReadsSeedsFixturesAndKeptInputs)
{
    MessageCapture quiet;
    const FuzzReader* reader = nullptr;
    for (const FuzzReader& r : fuzzReaders()) {
        if (r.name == QLatin1String("DxfImport"))
            reader = &r;
    }
    ASSERT_NE(reader, nullptr);
    QList<QByteArray> inputs = reader->seeds();
    ASSERT_GE(inputs.size(), 2);
    for (const QString& folder : {testpaths::testData(QStringLiteral("dxf")), testpaths::testData(QStringLiteral("dxf/fuzz"))}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("*.dxf")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            inputs.append(file.readAll());
        }
    }
    for (const QByteArray& input : std::as_const(inputs))
        feedFuzzInput(reader->feed, reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
}
