#include "DxfImportFixture.h"
#include "ImportedShapes.h"

#include "io/DxfTextCodes.h"
#include "io/DxfTextDecoder.h"
#include "shapes/text/TextShape.h"

#include <QFontMetricsF>

// TEXT, ATTRIB and MTEXT: placement, alignment, heights by the font's
// metrics, inline codes and the decoding of old drawings' text.

namespace {

using DxfText = DxfImportFixture;

TextShape* onlyText(Shape* imported)
{
    const QList<Shape*> texts = DxfImportFixture::leavesOf(imported, ShapeKind::Text);
    EXPECT_EQ(texts.size(), 1);
    return texts.size() == 1 ? static_cast<TextShape*>(texts.first()) : nullptr;
}

// The font of a text at the measuring size.
TextFont measured(const TextShape* text)
{
    TextFont font = text->font;
    font.setPixelSize(100);
    font.setBold(text->bold);
    font.setItalic(text->italic);
    return font;
}

} // namespace

TEST_F(DxfText, TextIsPlacedAndSizedByCapHeight)
{
    std::unique_ptr<Shape> imported = import(drawing("0 TEXT|8 0|10 10|20 20|40 5|1 Hello"));
    TextShape* text = onlyText(imported.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->transform.dx, 10.0f);
    EXPECT_EQ(text->transform.dy, 20.0f);
    EXPECT_EQ(text->alignH, 0);
    EXPECT_EQ(text->alignV, 2);
    EXPECT_FALSE(text->weld);
    EXPECT_NEAR(text->height, 5.0 * 100.0 / measured(text).capHeight(), 1e-4);
    EXPECT_EQ(text->text, QStringLiteral("Hello"));

    const struct {
        const char* codes;
        int alignH;
        Point2 anchor;
    } cases[] = {
        {"72 1|11 50|21 60", 1, {50.0f, 60.0f}},
        {"72 4|11 50|21 60", 1, {50.0f, 60.0f}},
        {"72 2", 2, {10.0f, 20.0f}},
        {"72 4", 1, {10.0f, 20.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes);
        imported = import(drawing("0 TEXT|10 10|20 20|40 5|1 Hi|" + QByteArray(c.codes)));
        text = onlyText(imported.get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->alignH, c.alignH);
        EXPECT_EQ(Point2(text->transform.dx, text->transform.dy), c.anchor);
    }

    imported = import(drawing("0 TEXT|10 10|20 20|40 5|1 Top|73 3"));
    text = onlyText(imported.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->alignV, 0);
    const QFontMetricsF font(measured(text).font);
    EXPECT_NEAR(text->transform.dy - 20.0f, text->height * (font.ascent() - font.descent()) / font.height(), 1e-3);

    imported = import(drawing("0 ATTRIB|10 10|20 20|40 5|1 A-7|72 4|11 30|21 40|2 PART|74 2"));
    text = onlyText(imported.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->alignH, 1);
    EXPECT_EQ(text->alignV, 1);
    EXPECT_EQ(text->transform.dx, 30.0f);
}

// The import's mirror moves the texts' world rectangles: their layout stands.
TEST_F(DxfText, TextsAreLaidOutOnceUnderTheImportsMirror)
{
    const struct {
        bool mirrorX, mirrorY;
    } mirrors[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& m : mirrors) {
        SCOPED_TRACE(testing::Message() << m.mirrorX << m.mirrorY);
        prefs->setMirror(m.mirrorX, m.mirrorY);
        std::unique_ptr<Shape> imported = import(
            drawing("0 MTEXT|10 10|20 20|40 5|71 5|1 two\\Plines|0 TEXT|10 0|20 40|40 3|1 single|0 LINE|10 0|20 0|11 9|21 9"));
        const QList<Shape*> texts = leavesOf(imported.get(), ShapeKind::Text);
        ASSERT_EQ(texts.size(), 2);
        for (Shape* text : texts)
            expectLaidOutOnce(*static_cast<TextShape*>(text));
    }
    prefs->setMirror(false, false);
}

TEST_F(DxfText, RotationWidthFactorAndInchHeights)
{
    std::unique_ptr<Shape> imported = import(drawing("0 TEXT|10 0|20 0|40 5|50 90|1 Up"));
    TextShape* text = onlyText(imported.get());
    ASSERT_NE(text, nullptr);
    const Point2 along = text->transform.map({1.0f, 0.0f}) - text->transform.map({0.0f, 0.0f});
    EXPECT_NEAR(along.x, 0.0f, 1e-6f);
    EXPECT_NEAR(along.y, 1.0f, 1e-6f); // counter-clockwise

    prefs->DXFUnits = 4;
    prefs->DXFAutoDetectUnits = false;
    const std::unique_ptr<Shape> plain = import(drawing("0 TEXT|10 0|20 0|40 1|1 W"));
    const std::unique_ptr<Shape> factor = import(drawing("0 TEXT|10 0|20 0|40 1|41 1.0|1 W"));
    ASSERT_NE(onlyText(plain.get()), nullptr);
    ASSERT_NE(onlyText(factor.get()), nullptr);
    EXPECT_EQ(onlyText(plain.get())->transform, onlyText(factor.get())->transform);
    EXPECT_EQ(onlyText(plain.get())->height, onlyText(factor.get())->height);
}

TEST_F(DxfText, InlineCodesChooseFontColourAndHeight)
{
    const QString family = QStringLiteral("DejaVu Sans");
    std::unique_ptr<Shape> imported =
        import(drawing("0 TEXT|10 0|20 0|40 5|1 {\\fDejaVu Sans|b1|i0|c0|p34;Hello}"));
    TextShape* text = onlyText(imported.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, QStringLiteral("Hello"));
    EXPECT_EQ(text->font.family, family);
    EXPECT_TRUE(text->bold);
    EXPECT_FALSE(text->italic);

    QString twice = QStringLiteral("{\\fDejaVu Serif;\\fDejaVu Sans|b1;x}");
    dxftext::FontChoice choice;
    dxftext::processBraceGroups(twice, choice);
    EXPECT_EQ(twice, QStringLiteral("x"));
    EXPECT_EQ(choice.name, QStringLiteral("DejaVu Serif"));
    EXPECT_FALSE(choice.bold);

    // \c255; is red from here on, until codes 8 or 62 change it.
    imported = import(drawing("0 TEXT|10 0|20 0|40 5|1 \\c255;Red|0 LINE|10 0|20 0|11 5|21 0|"
                              "0 LINE|62 5|10 0|20 0|11 5|21 0"));
    ASSERT_NE(imported, nullptr);
    ASSERT_EQ(translator->colorMap.entries().size(), 2);
    EXPECT_EQ(translator->colorMap.entries().at(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(translator->colorMap.entries().at(0).shapes.size(), 2);
    EXPECT_TRUE(onlyText(imported.get())->text.contains(QStringLiteral("\\c255;")));

    float height = 0.0f;
    EXPECT_TRUE(dxftext::parseHeightCode(QStringLiteral("\\H2.5;x"), height));
    EXPECT_EQ(height, 2.5f);
    EXPECT_FALSE(dxftext::parseHeightCode(QStringLiteral("\\H2x;x"), height));
}

TEST_F(DxfText, StyleFontsResolveByFileAndFamily)
{
    const QByteArray tables = "0 TABLE|2 STYLE|0 STYLE|2 Body|3 DejaVuSerif.ttf|40 0|41 1|0 STYLE|2 Named|3 txt.shx|"
                              "1001 ACAD|1000 DejaVu Sans Mono|0 ENDTAB";
    std::unique_ptr<Shape> imported = import(drawing("0 TEXT|10 0|20 0|40 5|7 Named|1 Mono", {}, tables));
    TextShape* text = onlyText(imported.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->font.family, QStringLiteral("DejaVu Sans Mono"));
    // A font file the system does not have falls back to the default font, then the window's.
    imported = import(drawing("0 TEXT|10 0|20 0|40 5|7 missing|1 Any", {}, tables));
    text = onlyText(imported.get());
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->font.family.isEmpty());
    EXPECT_GT(text->height, 0.0f);
}

TEST_F(DxfText, MTextLinesJustificationAndAttachment)
{
    std::unique_ptr<Shape> imported =
        import(drawing("0 MTEXT|10 20|20 30|40 4|41 50|71 5|72 1|1 Two\\Plines \\LHello;world"));
    TextShape* text = onlyText(imported.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, QStringLiteral("Two\nlines world"));
    // Middle centre without an extension dictionary: the bounds' centre on the insertion point.
    const Rect2 bounds = text->Bounds();
    EXPECT_NEAR(bounds.x + bounds.w / 2, 20.0f, 1e-3f);
    EXPECT_NEAR(bounds.y + bounds.h / 2, 30.0f, 1e-3f);

    EXPECT_EQ(import(drawing("0 MTEXT|10 20|20 30|40 4|41 50|71 1|72 1|101 Embedded Object|1 Late")), nullptr);
    // Width, attachment and direction have defaults: an MTEXT without them still imports.
    EXPECT_NE(onlyText(import(drawing("0 MTEXT|10 0|20 0|40 4|1 Bare")).get()), nullptr);

    // \pxqc; centres on the middle of the reference width; the offset keeps its fraction.
    imported = import(drawing("0 MTEXT|10 0|20 0|40 4|41 50.5|71 1|72 1|102 {ACAD_XDICTIONARY|360 1F|102 }|"
                              "1 \\pxqc;Mid"));
    text = onlyText(imported.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->alignH, 1);
    EXPECT_NEAR(text->transform.dx, 25.25f, 1e-4f);
    EXPECT_EQ(text->text, QStringLiteral("Mid"));
    EXPECT_EQ(dxftext::mtextJustification(QStringLiteral("\\W1.5; x")), 1);
    EXPECT_EQ(dxftext::mtextJustification(QStringLiteral("plain")), -1);
}

TEST_F(DxfText, MTextTakesTheFullTextFromItsXRecord)
{
    const QByteArray objects = section("OBJECTS", "0 DICTIONARY|5 1F|3 ACAD_MTEXT_2008_RT|360 2A|"
                                                  "0 XRECORD|5 2A|1 Full text");
    const QByteArray entities =
        section("ENTITIES", "0 MTEXT|10 0|20 0|40 4|41 50|71 1|72 1|102 {ACAD_XDICTIONARY|360 1F|102 }|1 Short");
    const std::unique_ptr<Shape> imported = import(entities + objects + groups("0 EOF"));
    TextShape* text = onlyText(imported.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, QStringLiteral("Full text"));
}

TEST_F(DxfText, OldDrawingsDecodeTheirCodePage)
{
    const QByteArray cp1252 = "Caf\xe9 \x80 %%c20 %%p0.1 %%d \\U+03A9 100%%%";
    const QString expected = QStringLiteral("Caf\u00e9 \u20ac \u230020 \u00b10.1 \u00b0 \u03a9 100%");
    DxfTextDecoder decoder;
    decoder.setVersion("AC1009");
    decoder.setCodePage("ANSI_1252");
    EXPECT_EQ(decoder.decode(cp1252), expected);
    EXPECT_EQ(decoder.decode(QString(expected).toUtf8()), expected); // valid UTF-8 stays UTF-8
    decoder.setVersion("AC1021");
    EXPECT_EQ(decoder.decode("\xc3\xa9"), QStringLiteral("\u00e9"));
    EXPECT_EQ(DxfTextDecoder::fromWindows1252("\x81\x9f"), QStringLiteral("\u0081\u0178"));
    EXPECT_EQ(DxfTextDecoder::replaceEscapes(QStringLiteral("\\U+12")), QStringLiteral("\\U+12"));

    const QByteArray header = "9 $ACADVER|1 AC1009|9 $DWGCODEPAGE|3 ANSI_1252";
    const std::unique_ptr<Shape> imported = import(drawing("0 TEXT|10 0|20 0|40 5|1 " + cp1252, header));
    TextShape* text = onlyText(imported.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, expected);
}
