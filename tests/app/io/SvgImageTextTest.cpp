#include "app/io/TranslatorSetup.h"
#include "ImportedShapes.h"
#include "SvgImportFixture.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "shapes/BitmapShape.h"
#include "shapes/text/TextShape.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>

// Embedded and linked images, and text runs.

namespace {

// A PNG of the size at 96 dots per inch, as base64.
QByteArray pngBase64(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(0);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64();
}

class SvgImages : public SvgImportFixture
{
protected:
    QList<Shape*> importShapes(const QByteArray& content, const QByteArray& root = "width=\"200px\" height=\"100px\"")
    {
        imported = import(svg(root, content));
        return leaves(imported.get());
    }
    std::unique_ptr<Shape> imported;
};

TEST_F(SvgImages, EmbeddedImagesCoverTheirBox)
{
    const QByteArray data = "data:image/png;base64," + pngBase64(100, 50);
    struct ImageCase {
        const char* name;
        QByteArray element;
        float width; // mm, 0: nothing imported
        float height;
        float x;
    };
    const float px = 25.4f / 96.0f;
    const ImageCase cases[] = {
        {"href", "<image href=\"" + data + "\" width=\"50\" height=\"25\"/>", 50 * px, 25 * px, 0},
        {"xlink:href", "<image xlink:href=\"" + data + "\" width=\"50\" height=\"25\"/>", 50 * px, 25 * px, 0},
        {"href wins over xlink:href", "<image href=\"" + data + "\" xlink:href=\"data:image/png;base64,AAAA\" width=\"50\" height=\"25\"/>", 50 * px, 25 * px, 0},
        {"no size: its own pixels", "<image href=\"" + data + "\"/>", 100 * px, 50 * px, 0},
        {"x with a unit reads as 0", "<image href=\"" + data + "\" x=\"10px\" width=\"50\" height=\"25\"/>", 50 * px, 25 * px, 0},
        {"x as a number", "<image href=\"" + data + "\" x=\"10\" width=\"50\" height=\"25\"/>", 50 * px, 25 * px, 10 * px},
        {"zero width draws nothing", "<image href=\"" + data + "\" width=\"0\" height=\"25\"/>", 0, 0, 0},
        {"undecodable bytes are dropped", "<image href=\"data:image/png;base64,iVBORw0KGgoAAAAN\" width=\"5\" height=\"5\"/>", 0, 0, 0},
        {"a data URL without base64", "<image href=\"data:image/png,abc\" width=\"5\" height=\"5\"/>", 0, 0, 0},
        {"a file without a source folder", "<image href=\"picture.png\" width=\"5\" height=\"5\"/>", 0, 0, 0},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Shape*> shapes = importShapes(c.element);
        if (c.width == 0.0f) {
            EXPECT_TRUE(shapes.isEmpty());
            continue;
        }
        ASSERT_EQ(shapes.size(), 1);
        ASSERT_EQ(shapes.first()->GetType(), ShapeKind::Bitmap);
        const Rect2 b = shapes.first()->Bounds();
        EXPECT_NEAR(b.w, c.width, 0.01f);
        EXPECT_NEAR(b.h, c.height, 0.01f);
        EXPECT_NEAR(b.x, c.x, 0.01f);
        EXPECT_NEAR(b.y + b.h, 0.0f, 0.01f); // its top edge at the page's top
        EXPECT_EQ(shapes.first()->cutSetting, layerSettingAt(0, true)); // black: image settings of layer 0
    }
}

TEST_F(SvgImages, AClipPathBecomesTheImagesCropOnTheToolLayer)
{
    const QByteArray data = "data:image/png;base64," + pngBase64(100, 50);
    imported = import(svg(kMillimetreRoot, "<defs><clipPath id=\"c\"><rect x=\"5\" y=\"5\" width=\"20\" height=\"10\"/></clipPath></defs>"
                              "<g transform=\"translate(100 0)\"><image href=\"" + data +
                              "\" width=\"50\" height=\"25\" clip-path=\"url(#c)\"/></g>"));
    ASSERT_NE(imported, nullptr);
    const QList<Shape*> shapes = leaves(imported.get());
    ASSERT_EQ(shapes.size(), 2);
    Shape* crop = shapes[0];
    auto* bitmap = static_cast<BitmapShape*>(shapes[1]);
    ASSERT_EQ(bitmap->GetType(), ShapeKind::Bitmap);
    EXPECT_EQ(bitmap->cropShape, crop);
    EXPECT_EQ(crop->attachedOwner, bitmap);
    EXPECT_TRUE(crop->stateFlags & Shape::Attached);
    EXPECT_EQ(crop->cutSetting, layerSettingAt(30, false));
    // In the image's frame: the group's translation applies to the crop too.
    const Rect2 b = crop->Bounds();
    EXPECT_NEAR(b.x, 105.0f, 1e-3f);
    EXPECT_NEAR(b.y, -15.0f, 1e-3f);
}

class SvgLinkedImages : public SvgImages
{
protected:
    void SetUp() override
    {
        SvgImages::SetUp();
        ASSERT_TRUE(QDir(temp.path()).mkpath("art/sub"));
        writePng(temp.filePath("art/sub/inside.png"));
        writePng(temp.filePath("outside.png"));
        QFile::link(temp.filePath("outside.png"), temp.filePath("art/link.png"));
    }
    static void writePng(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromBase64(pngBase64(10, 10)));
    }
    int bitmapsFor(const QByteArray& href, bool withFolder)
    {
        translator = std::make_unique<SVGTranslator>();
        setUpAsTheProgram(*translator);
        translator->silentErrors = true;
        if (withFolder)
            translator->sourceFolder = temp.filePath("art");
        const QByteArray document = svg(kMillimetreRoot, "<image href=\"" + href + "\" width=\"5\" height=\"5\"/>");
        imported.reset(translator->Import(document.constData(), document.size()));
        return int(leaves(imported.get()).size());
    }
};

TEST_F(SvgLinkedImages, OnlyFilesInsideTheSourceFolderAreRead)
{
    EXPECT_EQ(bitmapsFor("sub/inside.png", true), 1);
    EXPECT_EQ(bitmapsFor("sub/inside.png", false), 0); // pasted or dropped data
    EXPECT_EQ(bitmapsFor("../outside.png", true), 0);
    EXPECT_EQ(bitmapsFor("sub/../../outside.png", true), 0);
    EXPECT_EQ(bitmapsFor("link.png", true), 0); // a link that leads outside
    EXPECT_EQ(bitmapsFor(temp.filePath("art/sub/inside.png").toUtf8(), true), 0); // absolute
    EXPECT_EQ(bitmapsFor("file://" + temp.filePath("art/sub/inside.png").toUtf8(), true), 0);
    EXPECT_EQ(bitmapsFor("sub", true), 0); // a folder
}

class SvgText : public SvgImportFixture
{
protected:
    QList<TextShape*> importTexts(const QByteArray& content)
    {
        imported = import(svg(kMillimetreRoot, content));
        QList<TextShape*> texts;
        for (Shape* s : leaves(imported.get())) {
            if (s->GetType() == ShapeKind::Text)
                texts.append(static_cast<TextShape*>(s));
        }
        return texts;
    }
    static float penX(TextShape* t) { return t->GetWorldTransform().dx; }

    std::unique_ptr<Shape> imported;
};

TEST_F(SvgText, StylesOfRuns)
{
    struct StyleCase {
        const char* name;
        QByteArray content;
        float size;
        bool bold;
        float letterSpacing;
        int alignH;
        int alignV;
    };
    const StyleCase cases[] = {
        // The size is in user units (millimetres in a root without a size or viewBox); medium (16)
        // when nowhere given.
        {"defaults", "<text fill=\"red\">A</text>", 16, false, 0, 0, 2},
        {"numeric weight is not bold", "<text fill=\"red\" font-weight=\"700\">A</text>", 16, false, 0, 0, 2},
        {"bold", "<text fill=\"red\" font-weight=\"bold\">A</text>", 16, true, 0, 0, 2},
        {"letter spacing as percent of the size", "<text fill=\"red\" font-size=\"10\" style=\"letter-spacing:1mm\">A</text>", 10, false, 10, 0, 2},
        {"a class rule beats the attribute", "<style>.big{font-size:24}</style><text class=\"big\" fill=\"red\" font-size=\"12\">A</text>", 24, false, 0, 0, 2},
        {"a class rule without the attribute", "<style>.big{font-size:24}</style><text class=\"big\" fill=\"red\">A</text>", 24, false, 0, 0, 2},
        {"a style property beats both", "<style>.big{font-size:24}</style><text class=\"big\" fill=\"red\" font-size=\"12\" style=\"font-size:6\">A</text>", 6, false, 0, 0, 2},
        {"anchor and baseline", "<text fill=\"red\" text-anchor=\"end\" dominant-baseline=\"central\">A</text>", 16, false, 0, 2, 1},
        {"sizes in cm", "<text fill=\"red\" font-size=\"1cm\">A</text>", 10, false, 0, 0, 2},
        {"an unreadable size", "<text fill=\"red\" font-size=\"big\">A</text>", 16, false, 0, 0, 2},
        {"the size and anchor of a group", "<g font-size=\"20\" text-anchor=\"middle\"><text fill=\"red\">A</text></g>", 20, false, 0, 1, 2},
        {"a size in em of the parent's", "<g font-size=\"20\"><text fill=\"red\" font-size=\"1.5em\">A</text></g>", 30, false, 0, 0, 2},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TextShape*> texts = importTexts(c.content);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_NEAR(texts.first()->height, c.size, 1e-3f);
        EXPECT_EQ(texts.first()->bold, c.bold);
        EXPECT_NEAR(texts.first()->letterSpacing, c.letterSpacing, 1e-4f);
        EXPECT_EQ(texts.first()->alignH, c.alignH);
        EXPECT_EQ(texts.first()->alignV, c.alignV);
        EXPECT_FALSE(texts.first()->italic);
    }
    // A slanted style inherits.
    const QList<TextShape*> slanted = importTexts("<g font-style=\"italic\"><text fill=\"red\">A</text></g>"
                                                  "<text fill=\"red\" style=\"font-style:oblique\">B</text>");
    ASSERT_EQ(slanted.size(), 2);
    EXPECT_TRUE(slanted[0]->italic);
    EXPECT_TRUE(slanted[1]->italic);
}

// Each run is laid out once, when it is placed: the finished import keeps its outline.
TEST_F(SvgText, RunsAreLaidOutOnce)
{
    const QList<TextShape*> texts = importTexts(
        "<text x=\"10 20\" y=\"20\" fill=\"blue\" text-anchor=\"middle\">ab<tspan font-weight=\"bold\">c</tspan></text>"
        "<g transform=\"rotate(30)\"><text fill=\"red\" font-size=\"8\">d</text></g>");
    ASSERT_EQ(texts.size(), 4);
    for (TextShape* text : texts)
        expectLaidOutOnce(*text);
}

// An import hands each family's font from one text to the next as the last
// set it up: every text still measures with its own weight, slant and spacing,
// as a font set up afresh from the family would.
TEST_F(SvgText, TextsOfOneFamilyKeepTheirOwnFontSetUp)
{
    const QList<TextShape*> texts = importTexts(
        "<g fill=\"red\" font-family=\"DejaVu Sans\" font-size=\"10\"><text x=\"0\">A</text>"
        "<text x=\"10\" font-weight=\"bold\">A</text><text x=\"20\" font-style=\"italic\">A</text>"
        "<text x=\"30\" letter-spacing=\"2\">A</text><text x=\"40\">A</text>"
        "<text x=\"50\" font-weight=\"bold\" font-style=\"italic\" letter-spacing=\"1\">A</text>"
        "<text x=\"60\">A</text></g>");
    ASSERT_EQ(texts.size(), 7);
    const bool bold[] = {false, true, false, false, false, true, false};
    const bool italic[] = {false, false, true, false, false, true, false};
    const float spacing[] = {0, 0, 0, 20, 0, 10, 0}; // percent of the size
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        TextShape* text = texts[i];
        EXPECT_EQ(text->bold, bold[i]);
        EXPECT_EQ(text->italic, italic[i]);
        EXPECT_NEAR(text->letterSpacing, spacing[i], 1e-4f);
        // The first text's font (the family's, set up for a plain text) set up afresh for this one.
        TextShape afresh;
        afresh.font = texts[0]->font;
        afresh.bold = text->bold;
        afresh.italic = text->italic;
        afresh.letterSpacing = text->letterSpacing;
        afresh.setUpFont();
        EXPECT_TRUE(text->font.font == afresh.font.font) << text->font.font.toString().toStdString() << " against "
                                                         << afresh.font.font.toString().toStdString();
        EXPECT_EQ(text->font.font.bold(), bold[i]);
        EXPECT_EQ(text->font.font.italic(), italic[i]);
        EXPECT_EQ(text->font.charAdvance(u'A'), afresh.font.charAdvance(u'A'));
        EXPECT_EQ(text->font.lineSpacing(), afresh.font.lineSpacing());
    }
}

TEST_F(SvgText, FamiliesFromStyleFirstPartAndTheDefault)
{
    prefs->DefaultFontName = "DejaVu Serif";
    const QList<TextShape*> texts = importTexts("<text fill=\"red\" font-family=\"Liberation Mono\" "
                                                "style=\"font-family:'DejaVu Sans', sans-serif\">A</text>"
                                                "<text fill=\"red\" font-family=\"No Such Family\">B</text>");
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0]->font.family, "DejaVu Sans");
    EXPECT_EQ(texts[1]->font.family, "DejaVu Serif");
}

TEST_F(SvgText, PositionsOfRunsAndCharacters)
{
    {
        const QList<TextShape*> texts = importTexts("<text fill=\"red\" x=\"10 20 30\" y=\"5\">abc</text>");
        ASSERT_EQ(texts.size(), 3);
        EXPECT_EQ(texts[0]->text, "a");
        EXPECT_FLOAT_EQ(penX(texts[0]), 10);
        EXPECT_FLOAT_EQ(penX(texts[1]), 20);
        EXPECT_FLOAT_EQ(penX(texts[2]), 30);
        EXPECT_FLOAT_EQ(texts[0]->GetWorldTransform().dy, -5);
    }
    {
        const QList<TextShape*> texts = importTexts("<text fill=\"red\" x=\"10,20\">ab</text>");
        ASSERT_EQ(texts.size(), 2); // commas separate positions too
        EXPECT_FLOAT_EQ(penX(texts[1]), 20);
    }
    {
        // A run of another style follows the first's advance; white space collapses, and the run
        // of one style is one shape.
        const QList<TextShape*> texts = importTexts("<text fill=\"red\" x=\"10\">\n  Hello   big<tspan fill=\"blue\">World</tspan> </text>");
        ASSERT_EQ(texts.size(), 2);
        TextShape* first = texts[0];
        EXPECT_EQ(first->text, "Hello big");
        EXPECT_EQ(texts[1]->text, "World");
        float advance = 0.0f;
        for (int i = 0; i < first->text.size(); ++i)
            advance += first->CharWidth(first->text, i);
        EXPECT_NEAR(penX(texts[1]), 10 + advance, 1e-3f);
        EXPECT_GT(advance, 0.0f);
    }
    {
        // The text's list positions the characters of its tspans too; a tspan's own list wins.
        const QList<TextShape*> texts = importTexts("<text fill=\"red\" x=\"10 20 30\">ab<tspan>cd</tspan></text>");
        ASSERT_EQ(texts.size(), 3);
        EXPECT_FLOAT_EQ(penX(texts[1]), 20);
        EXPECT_FLOAT_EQ(penX(texts[2]), 30);
        EXPECT_EQ(texts[2]->text, "cd");
        const QList<TextShape*> own = importTexts("<text fill=\"red\" x=\"10 20 30\">ab<tspan x=\"50\">cd</tspan></text>");
        ASSERT_EQ(own.size(), 3);
        EXPECT_FLOAT_EQ(penX(own[2]), 50);
    }
    {
        // xml:space="preserve" keeps every blank and turns line breaks into blanks.
        const QList<TextShape*> texts = importTexts("<text fill=\"red\" xml:space=\"preserve\"> a \n b </text>");
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0]->text, " a   b ");
    }
    {
        // dx and dy move the pen from where the previous run ended.
        const QList<TextShape*> texts = importTexts("<text fill=\"red\" x=\"10\" y=\"5\">a<tspan dx=\"7\" dy=\"3\">b</tspan></text>");
        ASSERT_EQ(texts.size(), 2);
        EXPECT_NEAR(penX(texts[1]), 10 + texts[0]->CharWidth("a", 0) + 7, 1e-3f);
        EXPECT_FLOAT_EQ(texts[1]->GetWorldTransform().dy, -8);
    }
    {
        const QList<TextShape*> texts = importTexts("<text fill=\"red\" x=\"10 20\" text-anchor=\"middle\">ab</text>");
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[0]->alignH, 1);
        EXPECT_EQ(texts[1]->alignH, 1);
    }
}

TEST_F(SvgText, RunsPutTheirGlyphOriginWhereSvgDoes)
{
    // SVG places a run's glyph origin at x (start), or x at the middle or end
    // of the run's advance, and its baseline at y. Measured here on the font
    // itself, at the shapes' size (10 mm).
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(1000);
    const double mmPerUnit = 10.0 / 1000.0;
    const double advance = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Laser")) * mmPerUnit;
    QPainterPath glyphs;
    glyphs.addText(0, 0, font, QStringLiteral("Laser"));
    const double bearing = glyphs.boundingRect().left() * mmPerUnit;
    const double belowBaseline = glyphs.boundingRect().bottom() * mmPerUnit;
    ASSERT_GT(bearing, 0.5) << "DejaVu Sans's L stands clear of its origin";

    struct AnchorCase {
        const char* anchor;
        double advanceBeforeX; // the part of the advance that lies before x
    };
    const AnchorCase cases[] = {{"start", 0.0}, {"middle", 0.5}, {"end", 1.0}};
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.anchor);
        const QList<TextShape*> texts = importTexts(
            "<text fill=\"red\" x=\"50\" y=\"20\" font-family=\"DejaVu Sans\" font-size=\"10\" text-anchor=\""
            + QByteArray(c.anchor) + "\">Laser</text>");
        ASSERT_EQ(texts.size(), 1);
        const Rect2 ink = texts.first()->Bounds();
        EXPECT_NEAR(ink.x, 50.0 - c.advanceBeforeX * advance + bearing, 0.02);
        EXPECT_NEAR(ink.y, -20.0 - belowBaseline, 0.02);
    }
}

} // namespace
