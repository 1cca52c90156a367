#include "app/io/TranslatorSetup.h"
#include "SvgImportFixture.h"

#include "base/CriticalMessage.h"
#include "base/RenderPreferences.h"
#include "cutsettings/CutSetting.h"
#include "shapes/RectShape.h"

// Viewports and their units, generator detection, structure and colours.

namespace {

class SvgViewport : public SvgImportFixture
{
protected:
    // The bounds of what a document imports.
    Rect2 importedBounds(const QByteArray& document)
    {
        std::unique_ptr<Shape> shape = import(document);
        EXPECT_NE(shape, nullptr);
        return shape ? shape->Bounds() : Rect2();
    }
};

struct ViewportCase {
    const char* name;
    QByteArray document;
    float width;  // of the imported bounds, mm
    float height;
};

TEST_F(SvgViewport, RootSizeAndViewBoxGiveTheScale)
{
    const QByteArray square = "<rect width=\"96\" height=\"96\" fill=\"red\"/>";
    const QByteArray page = "<rect width=\"200\" height=\"100\" fill=\"red\"/>";
    const QByteArray unit = "<rect width=\"1\" height=\"1\" fill=\"red\"/>";
    const ViewportCase cases[] = {
        {"Inkscape comment, viewBox only", "<!-- Created with Inkscape -->" + svg("viewBox=\"0 0 96 96\"", square), 25.4f, 25.4f},
        {"Illustrator comment, viewBox only", "<!-- Generator: Adobe Illustrator 24 -->" + svg("viewBox=\"0 0 96 96\"", square), 33.8667f, 33.8667f},
        {"Silhouette comment keeps the preference", "<!-- Silhouette Studio -->" + svg("viewBox=\"0 0 96 96\"", square), 25.4f, 25.4f},
        {"the width decides the uniform scale", svg("width=\"100mm\" height=\"50mm\" viewBox=\"0 0 200 100\"", page), 100.0f, 50.0f},
        {"a differing height changes nothing", svg("width=\"100mm\" height=\"80mm\" viewBox=\"0 0 200 100\"", page), 100.0f, 50.0f},
        {"width without height is ignored", svg("width=\"100mm\" viewBox=\"0 0 96 96\"", square), 25.4f, 25.4f},
        {"each axis its own unit", svg("width=\"10cm\" height=\"4in\"", unit), 10.0f, 25.4f},
        {"no size, no viewBox: CSS pixels", svg("", square), 25.4f, 25.4f},
        {"a viewBox of zero width is ignored", svg("width=\"10mm\" height=\"10mm\" viewBox=\"0 0 0 10\"", unit), 1.0f, 1.0f},
        {"a non-finite viewBox is ignored", svg("width=\"10mm\" height=\"10mm\" viewBox=\"0 0 1e39 10\"", unit), 1.0f, 1.0f},
        {"a viewBox with three numbers is ignored", svg("width=\"10mm\" height=\"10mm\" viewBox=\"0 0 5\"", unit), 1.0f, 1.0f},
        {"px sizes at 96 per inch", svg("width=\"96px\" height=\"96px\"", square), 25.4f, 25.4f},
        {"viewBox numbers between commas and runs of ASCII white space",
         svg("width=\"10mm\" height=\"10mm\" viewBox=\" 0,0 &#9;,5&#13;&#10;5 \"", unit), 2.0f, 2.0f},
        {"a viewBox starting with a comma is ignored", svg("width=\"10mm\" height=\"10mm\" viewBox=\",0 0 5 5\"", unit), 1.0f, 1.0f},
        {"a comma after the fourth number", svg("width=\"10mm\" height=\"10mm\" viewBox=\"0 0 5 5,\"", unit), 2.0f, 2.0f},
        {"a no-break space separates nothing", svg("width=\"10mm\" height=\"10mm\" viewBox=\"0 0\xc2\xa0" "5 5\"", unit), 1.0f, 1.0f},
    };
    for (const ViewportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect2 b = importedBounds(c.document);
        EXPECT_NEAR(b.w, c.width, 0.01f);
        EXPECT_NEAR(b.h, c.height, 0.01f);
    }
}

TEST_F(SvgViewport, ViewBoxOriginLandsAtThePageCornerWithYUp)
{
    // User point (10, 20) is the page's top-left corner; y turns upwards.
    const Rect2 b = importedBounds(svg("width=\"50mm\" height=\"50mm\" viewBox=\"10 20 100 100\"",
                                       "<rect x=\"10\" y=\"20\" width=\"10\" height=\"20\" fill=\"red\"/>"));
    EXPECT_NEAR(b.x, 0.0f, 1e-4f);
    EXPECT_NEAR(b.y, -10.0f, 1e-4f);
    EXPECT_NEAR(b.w, 5.0f, 1e-4f);
    EXPECT_NEAR(b.h, 10.0f, 1e-4f);
}

TEST_F(SvgViewport, MirroredDeviceAxesArePreMirrored)
{
    setDeviceMirror(true, true);
    const Rect2 b = importedBounds(svg(kMillimetreRoot, "<rect x=\"10\" y=\"20\" width=\"5\" height=\"3\" fill=\"red\"/>"));
    EXPECT_NEAR(b.x, -15.0f, 1e-4f);
    EXPECT_NEAR(b.y, 20.0f, 1e-4f); // y is not negated when the device mirrors it
}

TEST_F(SvgViewport, NestedSvgIsAViewportInItsParentsUserSpace)
{
    const Rect2 b = importedBounds(svg("width=\"100mm\" height=\"100mm\" viewBox=\"0 0 200 200\"",
                                       "<g transform=\"translate(20 0)\"><svg x=\"10\" y=\"0\" width=\"40\" height=\"40\" "
                                       "viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" fill=\"red\"/></svg></g>"));
    EXPECT_NEAR(b.x, 15.0f, 1e-3f); // (20 + 10) user units at 0.5 mm
    EXPECT_NEAR(b.w, 20.0f, 1e-3f);
}

TEST_F(SvgViewport, ColoursResolveThroughStyleClassesAttributesAndParents)
{
    struct ColourCase {
        const char* name;
        QByteArray content;
        QColor expected; // invalid: nothing imported
    };
    const ColourCase cases[] = {
        {"stroke wins over fill in a style", "<rect width=\"1\" height=\"1\" style=\"fill:red;stroke:blue\"/>", QColor(0, 0, 255)},
        {"a fill of none alone skips", "<rect width=\"1\" height=\"1\" style=\"fill:none\"/>", QColor()},
        {"none on the element, green above", "<g fill=\"green\"><rect width=\"1\" height=\"1\" stroke=\"none\" fill=\"none\"/><rect x=\"3\" width=\"1\" height=\"1\"/></g>", QColor(0, 128, 0)},
        {"rgb percentages", "<rect width=\"1\" height=\"1\" fill=\"rgb(50%, 0%, 0%)\"/>", QColor(127, 0, 0)},
        {"rgb values past the integers' range clamped", "<rect width=\"1\" height=\"1\" fill=\"rgb(1e60%, 1e60, -1e60%)\"/>", QColor(255, 255, 0)},
        {"three-digit hex", "<rect width=\"1\" height=\"1\" fill=\"#abc\"/>", QColor(170, 187, 204)},
        {"keywords ignore case", "<rect width=\"1\" height=\"1\" fill=\"Red\"/>", QColor(255, 0, 0)},
        {"undefined is black", "<rect width=\"1\" height=\"1\" stroke=\"undefined\"/>", QColor(0, 0, 0)},
        {"a class rule", "<style>.a{stroke:#00ff00}</style><rect class=\"a\" width=\"1\" height=\"1\"/>", QColor(0, 255, 0)},
        {"rules of two style elements joined", "<style>.a{fill:none}</style><style>.a{stroke:#0000ff}</style><rect class=\"a\" width=\"1\" height=\"1\"/>", QColor(0, 0, 255)},
        {"an element selector first ends the sheet", "<style>rect{fill:red} .a{stroke:#00ff00}</style><rect class=\"a\" width=\"1\" height=\"1\" fill=\"#0000ff\"/>", QColor(0, 0, 255)},
        {"an escaped class name", "<style>.\\31 23 {stroke:#ff00ff}</style><rect class=\"123\" width=\"1\" height=\"1\"/>", QColor(255, 0, 255)},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Shape> shape = import(svg(kMillimetreRoot, c.content));
        if (!c.expected.isValid()) {
            EXPECT_EQ(shape, nullptr);
            continue;
        }
        ASSERT_NE(shape, nullptr);
        ASSERT_EQ(translator->colorMap.entries().size(), 1);
        EXPECT_EQ(translator->colorMap.entries().first().color(), c.expected);
    }
}

TEST_F(SvgViewport, StructureOfGroupsDefinitionsAndUse)
{
    struct StructureCase {
        const char* name;
        QByteArray content;
        int leaves;
    };
    const StructureCase cases[] = {
        {"a second defs is read", "<defs/><defs><rect id=\"a\" width=\"1\" height=\"1\" fill=\"red\"/></defs><use xlink:href=\"#a\"/>", 1},
        {"defs inside a g is read", "<g><defs><rect id=\"a\" width=\"1\" height=\"1\" fill=\"red\"/></defs></g><use xlink:href=\"#a\"/>", 1},
        {"use before its target copies it", "<use xlink:href=\"#g\"/><g id=\"g\" fill=\"red\"><rect width=\"1\" height=\"1\"/><rect x=\"2\" width=\"1\" height=\"1\"/></g>", 4},
        {"use of a path of the drawing draws it again", "<path id=\"p\" d=\"M0 0 L1 1\" stroke=\"red\"/><use xlink:href=\"#p\"/>", 2},
        {"use of a drawing group", "<g id=\"g\" fill=\"red\"><rect width=\"1\" height=\"1\"/><rect x=\"2\" width=\"1\" height=\"1\"/></g><use href=\"#g\" x=\"5\"/>", 4},
        {"a symbol is not drawn in place", "<symbol id=\"s\"><rect width=\"1\" height=\"1\" fill=\"red\"/></symbol>", 0},
        {"switch imports every child", "<switch><rect width=\"1\" height=\"1\" fill=\"red\"/><rect x=\"3\" width=\"1\" height=\"1\" fill=\"red\"/></switch>", 2},
        {"unknown elements are skipped whole", "<metadata><rect width=\"1\" height=\"1\" fill=\"red\"/></metadata><title>t</title>", 0},
        {"text directly in defs is used", "<defs><text id=\"t\" x=\"1\" y=\"5\" fill=\"red\">A</text></defs><use xlink:href=\"#t\"/>", 1},
    };
    for (const StructureCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Shape> shape = import(svg(kMillimetreRoot, c.content));
        EXPECT_EQ(leaves(shape.get()).size(), c.leaves);
    }
}

TEST_F(SvgViewport, AGroupOfOneImportsAsItsChild)
{
    std::unique_ptr<Shape> shape = import(svg(kMillimetreRoot, "<g><g><rect width=\"1\" height=\"1\" fill=\"red\"/></g></g>"
                                                  "<rect x=\"5\" width=\"1\" height=\"1\" fill=\"red\"/>"));
    ASSERT_NE(shape, nullptr);
    auto* group = static_cast<GroupShape*>(shape.get());
    ASSERT_EQ(group->children.count, 2);
    EXPECT_EQ(static_cast<Shape*>(group->children.head)->GetType(), ShapeKind::Rect);
}

TEST_F(SvgViewport, ImportedShapesLandOnPaletteLayers)
{
    std::unique_ptr<Shape> shape = import(svg(kMillimetreRoot, "<rect width=\"1\" height=\"1\" fill=\"#000\"/>"));
    ASSERT_NE(shape, nullptr);
    const QList<Shape*> all = leaves(shape.get());
    ASSERT_EQ(all.size(), 1);
    EXPECT_NE(all.first()->cutSetting, nullptr);
    EXPECT_EQ(all.first()->importColorSlot, 0);
}

TEST_F(SvgViewport, GroupWithIdInsideAnAnonymousDefinitionStaysUsable)
{
    // A group with an id inside an anonymous one in definitions is found for every use.
    std::unique_ptr<Shape> shape = import(svg(kMillimetreRoot, "<defs><g><g id=\"inner\" fill=\"red\"><rect width=\"2\" height=\"1\"/>"
                                                  "<rect x=\"3\" width=\"2\" height=\"1\"/></g></g></defs>"
                                                  "<use xlink:href=\"#inner\" x=\"10\"/><use xlink:href=\"#inner\" x=\"20\"/>"));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(leaves(shape.get()).size(), 4);
    EXPECT_NEAR(shape->Bounds().x, 10.0f, 1e-4f);
    EXPECT_NEAR(shape->Bounds().w, 15.0f, 1e-4f);
}

TEST_F(SvgViewport, ARedefinedIdReplacesTheEntryWithoutLeaking)
{
    const int before = Shape::liveCount();
    {
        std::unique_ptr<Shape> shape = import(svg(kMillimetreRoot, "<defs><path id=\"a\" d=\"M0 0 L1 0\" stroke=\"red\"/>"
                                                      "<rect id=\"a\" width=\"4\" height=\"4\" fill=\"blue\"/></defs>"
                                                      "<use xlink:href=\"#a\"/>"));
        ASSERT_NE(shape, nullptr);
        const QList<Shape*> all = leaves(shape.get());
        ASSERT_EQ(all.size(), 1);
        EXPECT_EQ(all.first()->GetType(), ShapeKind::Rect);
        translator.reset();
    }
    EXPECT_EQ(Shape::liveCount(), before);
}

TEST_F(SvgViewport, MalformedXmlIsReportedAndGivesNothing)
{
    SVGTranslator reader;
    setUpAsTheProgram(reader);
    QString title;
    QString text;
    setCriticalMessageHandler([&](const QString& t, const QString& m) {
        title = t;
        text = m;
    });
    const QByteArray broken = "<svg><rect></svg>";
    EXPECT_EQ(reader.Import(broken.constData(), broken.size()), nullptr);
    setCriticalMessageHandler({});
    EXPECT_EQ(title, "Error parsing SVG");
    EXPECT_TRUE(text.startsWith("An error occurred while reading:\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(" - on line 1, column ")) << text.toStdString();
}

} // namespace
