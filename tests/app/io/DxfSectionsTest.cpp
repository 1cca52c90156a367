#include "DxfImportFixture.h"

#include "prefs/Preferences.h"
#include "io/DxfGroupReader.h"
#include "io/DxfUnits.h"

// Reading the group-code text, sections, header, tables and the codes all
// entities share, and the steps that finish an import.

namespace {

using DxfSections = DxfImportFixture;

const QByteArray kLine = "0 LINE|8 0|10 10|20 20|11 30|21 20";

QByteArray withLineEnds(const QByteArray& lf, const QByteArray& end, const QByteArray& indent)
{
    QByteArray out;
    for (const QByteArray& line : lf.split('\n'))
        out += indent + line + end;
    return out;
}

} // namespace

TEST_F(DxfSections, LineEndsAndLeadingBlanksReadTheSame)
{
    const QByteArray lf = drawing(kLine);
    const struct {
        const char* end;
        const char* indent;
    } cases[] = {{"\n", ""}, {"\r\n", "  "}, {"\r", "\t"}, {"\n\r", " \t"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QByteArray(c.end).toHex().toStdString());
        const std::unique_ptr<Shape> imported = import(withLineEnds(lf, c.end, c.indent));
        PathShape* path = onlyPath(imported.get());
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(worldVertex(path, 0), Point2(10.0f, 20.0f));
        EXPECT_EQ(worldVertex(path, 1), Point2(30.0f, 20.0f));
    }
}

TEST_F(DxfSections, ReaderStopsAtCodeZeroAndBadCodes)
{
    DxfGroupReader reader;
    const QByteArray text = "  5\nAB\n  0\nLINE\nx7\nvalue\n";
    reader.reset(text.constData(), text.size());
    int code = -1;
    QByteArray value;
    ASSERT_TRUE(reader.nextRecordPair(code, value));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(value, "AB");
    EXPECT_FALSE(reader.nextRecordPair(code, value)); // the next record's code 0 stays
    ASSERT_TRUE(reader.nextPair(code, value));
    EXPECT_EQ(value, "LINE");
    EXPECT_FALSE(reader.nextPair(code, value)); // "x7" is no code
    double number = 0.0;
    for (const char* bad : {"inf", "-inf", "nan", "1e400", "12abc", ""})
        EXPECT_FALSE(dxf::toDouble(bad, number)) << bad;
    EXPECT_TRUE(dxf::toDouble(" 2.5e3", number));
    EXPECT_EQ(number, 2500.0);
}

TEST_F(DxfSections, SectionsAreFoundInAnyOrderAndBadMarksPassedOver)
{
    const QByteArray entities = section("ENTITIES", kLine);
    const QByteArray header = section("HEADER", "9 $EXTMIN|10 10|20 20|9 $EXTMAX|10 110|20 70");
    // The entities come first; a SECTION with code 3 and one named otherwise are skipped.
    const QByteArray text = groups("0 SECTION|3 HEADER|0 SECTION|2 NOTHING|0 ENDSEC") + entities + header
        + groups("0 EOF");
    const std::unique_ptr<Shape> imported = import(text);
    PathShape* path = onlyPath(imported.get());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(worldVertex(path, 0), Point2(0.0f, 0.0f)); // (10, 20) minus $EXTMIN
    EXPECT_EQ(import(groups("0 SECTION|2 HEADER|0 ENDSEC|0 EOF")), nullptr);
    EXPECT_EQ(import("AutoCAD Binary DXF\r\n\x1a"), nullptr);
}

TEST_F(DxfSections, ExtentsShiftOnlyWhenTheyMakeSense)
{
    const struct {
        const char* header;
        Point2 start;
    } cases[] = {
        {"9 $EXTMIN|10 10|20 20|9 $EXTMAX|10 110|20 70", {0.0f, 0.0f}},
        {"9 $EXTMIN|10 1e20|20 1e20|9 $EXTMAX|10 -1e20|20 -1e20", {10.0f, 20.0f}}, // the empty-drawing markers
        {"9 $EXTMIN|10 0|20 0|9 $EXTMAX|10 2e8|20 1", {10.0f, 20.0f}},             // wider than 1e8
        {"9 $EXTMIN|10 inf|20 5|9 $EXTMAX|10 100|20 100", {10.0f, 15.0f}},         // unreadable x
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const std::unique_ptr<Shape> imported = import(drawing(kLine, c.header));
        PathShape* path = onlyPath(imported.get());
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(worldVertex(path, 0), c.start);
    }
}

TEST_F(DxfSections, HeaderUnitsScaleWhenDetectionIsOn)
{
    const struct {
        int insunits;
        bool detect;
        int preference;
        float x; // of the point x = 10
    } cases[] = {
        {1, true, 0, 254.0f},  {1, false, 0, 10.0f},   {0, true, 4, 254.0f},    {9, true, 0, 0.254f},
        {8, true, 0, 0.000254f}, {13, true, 0, 0.01f}, {3, true, 1, 100.0f},    {4, true, 4, 10.0f},
        {6, true, 0, 10000.0f},  {2, true, 0, 3048.0f}, {5, true, 0, 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insunits);
        prefs->DXFAutoDetectUnits = c.detect;
        prefs->DXFUnits = c.preference;
        const QByteArray header = "9 $INSUNITS|70 " + QByteArray::number(c.insunits);
        const std::unique_ptr<Shape> imported = import(drawing("0 LINE|10 10|20 0|11 20|21 0", header));
        PathShape* path = onlyPath(imported.get());
        ASSERT_NE(path, nullptr);
        EXPECT_NEAR(worldVertex(path, 0).x, c.x, c.x * 1e-5f);
    }
    EXPECT_EQ(dxfUnitScale(int(DxfUnit::Microns)), 0.001);
    EXPECT_EQ(dxfUnitScale(7), 1.0);
}

TEST_F(DxfSections, LayersAndColourCodesChooseTheColourAndVisibility)
{
    const QByteArray tables = "0 TABLE|2 LAYER|0 LAYER|2 RED|62 1|70 0|0 LAYER|2 HIDDEN|62 -5|0 LAYER|2 TRUE|62 3|"
                              "420 16744448|0 LAYER|2 ODD|62 300|0 ENDTAB";
    const std::unique_ptr<Shape> load = import(drawing(kLine, {}, tables));
    const auto& layers = translator->layers();
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_FALSE(layers.at("HIDDEN").visible);
    EXPECT_EQ(layers.at("HIDDEN").colour, QColor(0x0000FF));
    EXPECT_EQ(layers.at("TRUE").colour, QColor(0xFF8000));
    EXPECT_FALSE(layers.at("ODD").colour.isValid());
    EXPECT_TRUE(messages.messages().join('\n').contains("layer color > 255"));

    const struct {
        const char* codes;
        QColor colour; // of the palette entry chosen; invalid: nothing imported
    } cases[] = {
        {"8 RED", QColor(255, 0, 0)},
        {"8 RED|62 16711680", QColor(255, 0, 0)},
        {"8 RED|62 256", QColor(255, 0, 0)},
        {"8 RED|62 7", QColor(0, 0, 0)},
        {"62 5", QColor(0, 0, 255)},
        {"8 HIDDEN", QColor()},
        {"8 RED|60 1", QColor()},
        {"8 UNKNOWN|62 3", QColor(0, 255, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes);
        const std::unique_ptr<Shape> imported =
            import(drawing("0 LINE|" + QByteArray(c.codes) + "|10 0|20 0|11 10|21 0", {}, tables));
        if (!c.colour.isValid()) {
            EXPECT_EQ(imported, nullptr);
            continue;
        }
        ASSERT_NE(imported, nullptr);
        ASSERT_EQ(translator->colorMap.entries().size(), 1);
        EXPECT_EQ(translator->colorMap.entries().first().color(), c.colour);
    }
}

TEST_F(DxfSections, ColourCarriesOverToEntitiesWithoutOwnCodes)
{
    const std::unique_ptr<Shape> imported =
        import(drawing("0 LINE|62 1|10 0|20 0|11 10|21 0|0 LINE|10 0|20 5|11 10|21 5"));
    ASSERT_NE(imported, nullptr);
    ASSERT_EQ(translator->colorMap.entries().size(), 1);
    EXPECT_EQ(leavesOf(imported.get(), ShapeKind::Path).size(), 2);
}

TEST_F(DxfSections, DimensionsAndIgnoredTextGiveNothing)
{
    const QByteArray dimension = "0 DIMENSION|8 0|10 0|20 0|11 5|21 5|70 1|1 12.5";
    EXPECT_EQ(import(drawing(dimension)), nullptr);
    prefs->DxfIgnoreText = true;
    const std::unique_ptr<Shape> imported =
        import(drawing("0 TEXT|10 0|20 0|40 5|1 Hidden|0 MTEXT|10 0|20 0|40 5|41 10|71 1|72 1|1 Gone|" + kLine));
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(leaves(imported.get()).size(), 1);
    EXPECT_NE(onlyPath(imported.get()), nullptr);
    // Attributes are still read.
    EXPECT_EQ(leavesOf(import(drawing("0 ATTRIB|10 0|20 0|40 5|1 Kept|2 TAG")).get(), ShapeKind::Text).size(), 1);
}

TEST_F(DxfSections, AutoCloseJoinsTouchingPathsOfOneLayer)
{
    const QByteArray entities = "0 LINE|62 1|10 0|20 0|11 10|21 0|0 LINE|10 10.005|20 0|11 10|21 10|"
                                "0 LINE|62 5|10 10|20 10|11 0|21 10";
    prefs->DXFAutoClose = 0.0f;
    EXPECT_EQ(leaves(import(drawing(entities)).get()).size(), 3);
    prefs->DXFAutoClose = 0.01f;
    const std::unique_ptr<Shape> joined = import(drawing(entities));
    EXPECT_EQ(leaves(joined.get()).size(), 2); // the two red lines are one path; the blue stays apart
}

TEST_F(DxfSections, AMirroredDeviceMirrorsTheResult)
{
    prefs->setMirror(true, false);
    const std::unique_ptr<Shape> imported = import(drawing(kLine));
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->transform.m11, -1.0f);
    EXPECT_EQ(imported->transform.m22, 1.0f);
}

// What the import cannot take is counted, one line per kind; records that
// draw nothing of their own are passed over in silence.
TEST_F(DxfSections, WhatCannotBeTakenIsCountedByKind)
{
    QByteArray manyKinds = "0 LINE|10 0|20 0|11 10|21 0";
    QStringList manyLines;
    for (int i = 0; i < 25; ++i) {
        const QByteArray kind = "KIND" + QByteArray::number(i);
        manyKinds += "|0 " + kind + "|10 0|20 0";
        if (i < 20)
            manyLines.append(QString::fromLatin1(kind) + " entities (not supported): 1");
    }
    manyLines.append("Other shapes: 5");
    const struct {
        const char* name;
        QByteArray entities;
        QStringList lines;
    } cases[] = {
        {"kinds with counts",
         "0 LINE|10 0|20 0|11 10|21 0|0 HATCH|8 0|0 HATCH|8 0|0 SOLID|10 0|20 0|0 VIEWPORT|10 0|0 ATTDEF|1 x"
         "|0 SPLINE|70 8|71 3|0 WEIRD\x01|10 0",
         {"HATCH entities (not supported): 2", "SOLID entities (not supported): 1",
          "SPLINE entities without control or fit points: 1", "Entities of unknown kinds: 1"}},
        {"a kind per record", manyKinds, manyLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Shape> imported = import(drawing(c.entities));
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(leavesOf(imported.get(), ShapeKind::Path).size(), 1);
        EXPECT_EQ(translator->warnings.lines(), c.lines);
    }
}
