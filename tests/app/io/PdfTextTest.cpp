#include "AiImportFixture.h"
#include "TestPaths.h"

#include "geometry/Rect2.h"

#include <QFile>
#include <QProcess>

// Text of PDF pages: glyphs of embedded font programs drawn as outlines where
// the text state puts them, and text whose font cannot be drawn named in the
// import's warnings. The font program is Debian's DejaVu Sans
// (fonts-dejavu-core), embedded whole; its widths are the file's own.

namespace {

const QString dejaVuSansFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Codes 32 to 73 ("I") are 500 thousandths wide in the file's widths.
const QByteArray textFontDict = "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+DejaVuSans /FirstChar 32 "
                                "/LastChar 73 /Widths [" + QByteArray("500 ").repeated(42) + "] "
                                "/Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>";

// A page of the content whose font /F1 is the given dictionary (object 5),
// its descriptor (object 6) embedding the program (object 7) under the key,
// the program's stream dictionary holding the given entries.
QByteArray textPdf(const QByteArray& content, const QByteArray& program, const QByteArray& fontDict = textFontDict,
                   const QByteArray& fileKey = "FontFile2", const QByteArray& fileEntries = {})
{
    PdfWriter pdf;
    pdf.onePageTree("/MediaBox [0 0 400 400] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R");
    pdf.stream(4, "", content);
    pdf.object(5, fontDict);
    pdf.object(6, "<< /Type /FontDescriptor /FontName /ABCDEF+DejaVuSans /Flags 32 /" + fileKey + " 7 0 R >>");
    pdf.stream(7, "/Length1 " + QByteArray::number(program.size()) + " " + fileEntries, program);
    return pdf.finish("/Root 1 0 R");
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The box of each imported outline, in points, in the order drawn.
QList<Rect2> pointBoxes(Shape* imported)
{
    QList<Rect2> boxes;
    for (const QList<Point2>& outline : importedOutlines(imported)) {
        Rect2 box(Point2(outline.first().x / kPointMm, outline.first().y / kPointMm));
        for (const Point2& p : outline)
            box.include(Point2(p.x / kPointMm, p.y / kPointMm));
        boxes.append(box);
    }
    return boxes;
}

} // namespace

using PdfText = AiImportTest;

// Each "I" of DejaVu Sans is one rectangle on the baseline: where each
// lands shows the advance by the file's widths, character and word
// spacing, TJ adjustments, horizontal scaling, rise, the line operators,
// and a text object in the middle of a line of content.
TEST_F(PdfText, GlyphsLandWhereTheTextStatePutsThem)
{
    const QByteArray program = fileBytes(dejaVuSansFile);
    ASSERT_FALSE(program.isEmpty()) << "fonts-dejavu-core is missing (scripts/install-deps installs it)";
    const std::unique_ptr<Shape> plain = import(textPdf("BT /F1 20 Tf 100 200 Td (I) Tj ET\n", program));
    const QList<Rect2> one = pointBoxes(plain.get());
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(last->warnings.isEmpty()) << last->warnings.lines().join('\n').toStdString();
    const Rect2 glyph = one.first();
    EXPECT_NEAR(glyph.y, 200.0f, 0.02f); // on the baseline
    EXPECT_GT(glyph.x, 100.0f);
    EXPECT_LT(glyph.x, 105.0f);
    EXPECT_GT(glyph.h, 10.0f);

    const struct {
        const char* name;
        QByteArray content;
        QList<float> lefts; // of each glyph, from the first one's
        float width;        // of each glyph, in the plain one's
        float bottom;       // in points
    } cases[] = {
        {"advance by the widths", "BT /F1 20 Tf 100 200 Td (II) Tj ET", {0, 10}, 1, 200},
        {"character spacing", "BT /F1 20 Tf 2 Tc 100 200 Td (II) Tj ET", {0, 12}, 1, 200},
        {"word spacing at blanks", "BT /F1 20 Tf 3 Tw 100 200 Td (I I) Tj ET", {0, 23}, 1, 200},
        {"TJ adjustments", "BT /F1 20 Tf 100 200 Td [(I) -500 (I)] TJ ET", {0, 20}, 1, 200},
        {"horizontal scaling", "BT /F1 20 Tf 50 Tz 100 200 Td (II) Tj ET", {0, 5}, 0.5f, 200},
        {"rise", "BT /F1 20 Tf 5 Ts 100 200 Td (I) Tj ET", {0}, 1, 205},
        {"next lines by the leading", "BT /F1 20 Tf 100 224 Td 0 -12 TD (I) Tj T* (I) Tj ET", {0, 0}, 1, 200},
        {"a text matrix", "BT /F1 20 Tf 1 0 0 1 100 200 Tm (I) ' ET", {0}, 1, 200},
        {"text in the middle of a line", "q 1 0 0 rg BT /F1 20 Tf 100 200 Td (I)Tj ET Q 0 0 m", {0}, 1, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Shape> imported = import(textPdf(c.content + "\n", program));
        const QList<Rect2> boxes = pointBoxes(imported.get());
        ASSERT_EQ(boxes.size(), c.lefts.size());
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            EXPECT_NEAR(boxes[i].x - boxes.first().x, c.lefts[i], 0.02f) << i;
            EXPECT_NEAR(boxes[i].w, glyph.w * c.width, 0.02f) << i;
            EXPECT_NEAR(boxes[i].h, glyph.h, 0.02f) << i;
        }
        const float lowest = std::min_element(boxes.begin(), boxes.end(), [](const Rect2& a, const Rect2& b) {
                                 return a.y < b.y;
                             })->y;
        EXPECT_NEAR(lowest, c.bottom, 0.02f);
    }
}

// Text whose glyphs cannot be drawn is named with its font and why, one line
// per font counting the strings shown; the rest of the page still comes in. Ghostscript leaves the
// standard fonts to the reader (tests/data/pdf/make-fixtures.py); a file may
// embed a program that is no font at all, or draw its glyphs (Type 3).
TEST_F(PdfText, TextWhoseFontCannotBeDrawnIsNamed)
{
    const QByteArray type3 = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [0.001 0 0 0.001 0 0] "
                             "/CharProcs << >> /Encoding << /Differences [65 /A] >> /FirstChar 65 /LastChar 65 "
                             "/Widths [500] >>";
    const QByteArray square = "50 50 m 80 50 l 80 80 l 50 80 l f\n";
    const struct {
        const char* name;
        QByteArray pdf;
        int paths;
        QString line;
    } cases[] = {
        {"a standard font, not embedded", fileBytes(testpaths::testData(QStringLiteral("pdf/unembedded.pdf"))), 1,
         "Text in the font Times-Roman (not embedded in the file), not imported: \"Laser go\": 1"},
        {"a program that is no font",
         textPdf(square + "BT /F1 12 Tf 10 10 Td (I I) Tj 0 -14 Td [(II) -300 (I)] TJ ET\n", "no font at all"), 1,
         "Text in the font DejaVuSans (an embedded font program the import cannot read), not imported: "
         "\"I I II I\": 3"},
        {"glyphs drawn by the file", textPdf(square + "BT /F1 12 Tf 10 10 Td (AA) Tj ET\n", "", type3), 1,
         "Text in a font without a name (a Type 3 font of drawn glyphs), not imported: \"AA\": 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.pdf.isEmpty());
        messages.clear();
        const std::unique_ptr<Shape> imported = import(c.pdf);
        EXPECT_EQ(importedOutlines(imported.get()).size(), c.paths);
        EXPECT_EQ(last->warnings.lines(), QStringList{c.line});
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().endsWith(c.line)) << messages.first().toStdString();
    }
}

// The rendering mode chooses the paint: filled glyphs in the fill colour,
// stroked ones in the stroke colour, invisible text nothing and no word,
// and text that only clips nothing, with a warning that its clip is not
// applied.
TEST_F(PdfText, TheRenderingModeChoosesThePaint)
{
    const QByteArray program = fileBytes(dejaVuSansFile);
    ASSERT_FALSE(program.isEmpty()) << "fonts-dejavu-core is missing (scripts/install-deps installs it)";
    const struct {
        int mode;
        int paths;
        QColor colour;
        QStringList warnings;
    } cases[] = {
        {0, 1, Qt::blue, {}},
        {1, 1, Qt::red, {}},
        {3, 0, {}, {}},
        {7, 0, {}, {"Text used as a clipping path (not applied): 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::unique_ptr<Shape> imported = import(
            textPdf("1 0 0 RG 0 0 1 rg BT /F1 20 Tf " + QByteArray::number(c.mode) + " Tr 100 200 Td (I) Tj ET\n",
                    program));
        EXPECT_EQ(importedOutlines(imported.get()).size(), c.paths);
        EXPECT_EQ(last->warnings.lines(), c.warnings);
        if (c.paths == 0)
            continue;
        ASSERT_EQ(last->colorMap.entries().size(), 1);
        EXPECT_EQ(last->colorMap.entries().first().color(), c.colour);
    }
}

// Each kind of font program a descriptor embeds draws its glyphs: a Type 1
// program (URW's Nimbus Sans, fonts-urw-base35) by its own encoding, an
// OpenType one, a TrueType one, and TrueType under a composite font with
// two-byte codes through a CIDToGIDMap. Each "I" is one outline of a
// letter's height on the baseline.
TEST_F(PdfText, EveryKindOfEmbeddedProgramDrawsItsGlyphs)
{
    const QString urw = QStringLiteral("/usr/share/fonts/");
    const QByteArray dejaVu = fileBytes(dejaVuSansFile);
    const QByteArray type1 = fileBytes(urw + QStringLiteral("type1/urw-base35/NimbusSans-Regular.t1"));
    const QByteArray openType = fileBytes(urw + QStringLiteral("opentype/urw-base35/NimbusSans-Regular.otf"));
    ASSERT_FALSE(dejaVu.isEmpty() || type1.isEmpty() || openType.isEmpty())
        << "fonts-dejavu-core or fonts-urw-base35 is missing (scripts/install-deps installs them)";
    const QByteArray simple = "<< /Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Regular /FontDescriptor 6 0 R >>";
    // CID 5 shows the glyph fontTools (python3-fonttools) names "I".
    QProcess glyphId;
    glyphId.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QStringLiteral("import sys; from fontTools.ttLib import TTFont; "
                                                        "print(TTFont(sys.argv[1]).getGlyphID('I'))"),
                   dejaVuSansFile});
    ASSERT_TRUE(glyphId.waitForFinished(60000) && glyphId.exitCode() == 0)
        << "python3-fonttools is missing (scripts/install-deps installs it)";
    const int glyph = glyphId.readAllStandardOutput().trimmed().toInt();
    ASSERT_GT(glyph, 5);
    QByteArray map(12, '\0');
    map[10] = char(glyph >> 8);
    map[11] = char(glyph & 0xFF);
    PdfWriter composite;
    composite.onePageTree("/MediaBox [0 0 400 400] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R");
    composite.stream(4, "", "BT /F1 20 Tf 100 200 Td <0005> Tj ET\n");
    composite.object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
                        "/DescendantFonts [8 0 R] >>");
    composite.object(6, "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontFile2 7 0 R >>");
    composite.stream(7, "", dejaVu);
    composite.object(8, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /CIDSystemInfo << /Registry "
                        "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 6 0 R /W [5 [600]] "
                        "/CIDToGIDMap 9 0 R >>");
    composite.stream(9, "", map);
    const struct {
        const char* name;
        QByteArray pdf;
    } cases[] = {
        {"Type 1", textPdf("BT /F1 20 Tf 100 200 Td (I) Tj ET\n", type1, simple, "FontFile")},
        {"OpenType", textPdf("BT /F1 20 Tf 100 200 Td (I) Tj ET\n", openType, simple, "FontFile3", "/Subtype /OpenType")},
        {"TrueType", textPdf("BT /F1 20 Tf 100 200 Td (I) Tj ET\n", dejaVu)},
        {"TrueType under a composite font", composite.finish("/Root 1 0 R")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Shape> imported = import(c.pdf);
        const QList<Rect2> boxes = pointBoxes(imported.get());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_NEAR(boxes.first().y, 200.0f, 0.02f);
        EXPECT_GT(boxes.first().h, 12.0f);
        EXPECT_LT(boxes.first().h, 16.0f);
        EXPECT_TRUE(last->warnings.isEmpty()) << last->warnings.lines().join('\n').toStdString();
    }
}
