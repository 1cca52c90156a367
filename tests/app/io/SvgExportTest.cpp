#include "app/io/TranslatorSetup.h"
#include "ArtExportFixture.h"
#include "InkCompare.h"

#include "io/CompactNumber.h"
#include "io/SvgTranslator.h"

#include "cutsettings/CutSetting.h"
#include "render/ShapeImageRenderer.h"
#include "shapes/BitmapShape.h"
#include "shapes/RectShape.h"

#include <QBuffer>
#include <QDomDocument>
#include <QStandardPaths>

// SVG export: the document and element formats, the merging of fill shapes
// into even-odd compound paths, and the file as xmllint and librsvg read it.

namespace {

// The elements below the root, in order.
QList<QDomElement> elementsOf(const QByteArray& svg)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(svg));
    QList<QDomElement> out;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out.append(e);
    return out;
}

} // namespace

class SvgExport : public ArtExportFixture
{
protected:
    QByteArray exportSvg(const QList<Shape*>& shapes, bool ids = false, bool keepFills = false)
    {
        SVGTranslator translator;
        setUpAsTheProgram(translator);
        translator.writeIds = ids;
        translator.keepFillShapes = keepFills;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(translator.Export(shapes, &buffer));
        return buffer.data();
    }

    // Layer 2 (red) with a raster fill as its only sub-layer.
    static void makeFillLayer(int index)
    {
        layerSettingAt(index, false)->subLayers.first().type = CutType_Scan;
    }
};

TEST(CompactNumber, DropsTrailingZerosAndPoint)
{
    EXPECT_EQ(formatCompact(1.5f), "1.5");
    EXPECT_EQ(formatCompact(2.0f), "2");
    EXPECT_EQ(formatCompact(0.0000001f), "0");
    EXPECT_EQ(formatCompact(-0.0000001f), "-0");
    EXPECT_EQ(formatCompact(100.0f), "100");
    EXPECT_EQ(formatCompact(-12.25f), "-12.25");
}

TEST_F(SvgExport, AnEmptyListWritesNothing)
{
    SVGTranslator translator;
    setUpAsTheProgram(translator);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(translator.Export({}, &buffer));
    EXPECT_TRUE(buffer.data().isEmpty());
}

TEST_F(SvgExport, RootSizeViewBoxAndElementFormats)
{
    Shape* frame = linePath({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true, 2);
    Shape* far = linePath({{90, 45}, {100, 50}}, false, 2);
    const QByteArray svg = exportSvg({frame, far});
    EXPECT_TRUE(svg.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg"));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(svg));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.attribute("xmlns"), "http://www.w3.org/2000/svg");
    EXPECT_EQ(root.attribute("xmlns:xlink"), "http://www.w3.org/1999/xlink");
    EXPECT_EQ(root.attribute("width"), "100.000mm");
    EXPECT_EQ(root.attribute("height"), "50.000mm");
    EXPECT_EQ(root.attribute("viewBox"), "0.000000 -50.000000 100.000000 50.000000");
    const QList<QDomElement> elements = elementsOf(svg);
    ASSERT_EQ(elements.size(), 2);
    EXPECT_EQ(elements[0].attribute("d"), "M0,0L10,0L10,5L0,5L0,0z");
    EXPECT_EQ(elements[0].attribute("transform"), "matrix(1,0,0,-1,0,0)");
    EXPECT_EQ(elements[0].attribute("style"), "stroke:#ff0000;stroke-width:0.050000mm;fill:none");
    EXPECT_EQ(elements[1].attribute("d"), "M90,45L100,50");
}

TEST_F(SvgExport, EachKindHasItsElement)
{
    struct Case {
        Shape* shape;
        const char* element;
        QStringList present;
        QStringList absent;
    };
    auto rect = [this](float radius) {
        auto r = std::make_unique<RectShape>();
        r->SetSize({4, 3});
        r->cornerRadius = radius;
        r->Update();
        return keep(std::move(r), 1);
    };
    const std::vector<Case> cases{
        {ellipse({0, 0}, {10, 10.000005f}, 1), "circle", {"r=\"10\"", "cx=\"0\""}, {"rx="}},
        {ellipse({0, 0}, {10, 10.0001f}, 1), "ellipse", {"rx=\"10\"", "ry=\"10.0001\""}, {" r="}},
        {rect(0), "rect", {"x=\"-4\"", "y=\"-3\"", "width=\"8\"", "height=\"6\""}, {"rx="}},
        {rect(1), "rect", {"rx=\"1\""}, {}},
        {rect(-1), "path", {"d=\"M"}, {"width="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const QByteArray svg = exportSvg({c.shape});
        const QList<QDomElement> elements = elementsOf(svg);
        ASSERT_EQ(elements.size(), 1);
        EXPECT_EQ(elements[0].tagName(), QLatin1String(c.element));
        const QByteArray text = svg.mid(svg.indexOf("<" + QByteArray(c.element)));
        for (const QString& p : c.present)
            EXPECT_TRUE(text.contains(p.toUtf8())) << p.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(text.contains(a.toUtf8())) << a.toStdString();
    }
}

TEST_F(SvgExport, TransformAndStyleFollowTheDeviceAndLayer)
{
    Shape* line = linePath({{0, 0}, {10, 0}}, false, 2);
    prefs->setMirror(false, true);
    EXPECT_FALSE(elementsOf(exportSvg({line}))[0].hasAttribute("transform"));
    prefs->setMirror(true, true);
    EXPECT_EQ(elementsOf(exportSvg({line}))[0].attribute("transform"), "matrix(-1,0,0,1,0,0)");
    prefs->setMirror(false, true);
    line->SetTransform(XForm(Point2(3, 4)));
    EXPECT_EQ(elementsOf(exportSvg({line}))[0].attribute("transform"), "translate(3,4)");

    // A line twice as large is drawn half as wide, so it looks the same.
    line->SetTransform(XForm(2.0f));
    EXPECT_EQ(elementsOf(exportSvg({line}))[0].attribute("style"),
              "stroke:#ff0000;stroke-width:0.025000mm;fill:none");
    layerSettingAt(2, false)->doOutput = false;
    EXPECT_TRUE(elementsOf(exportSvg({line}))[0].attribute("style").endsWith(";display:none"));
    line->cutSetting = nullptr;
    EXPECT_FALSE(elementsOf(exportSvg({line}))[0].hasAttribute("style"));
}

TEST_F(SvgExport, NestedFillShapesBecomeOneEvenOddPathAfterTheOthers)
{
    makeFillLayer(1);
    Shape* outer = linePath(pathfix::square(0, 0, 20), true, 1);
    Shape* inner = linePath(pathfix::square(5, 5, 10), true, 1);
    Shape* line = linePath({{30, 0}, {40, 0}}, false, 2);
    const QList<QDomElement> merged = elementsOf(exportSvg({outer, inner, line}));
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].attribute("d"), "M30,0L40,0");
    EXPECT_EQ(merged[1].attribute("d"), "M0,0L20,0L20,20L0,20L0,0zM5,5L15,5L15,15L5,15L5,5z");
    EXPECT_EQ(merged[1].attribute("style"), "stroke:none;fill:#0000ff;fill-rule:evenodd");

    const QList<QDomElement> kept = elementsOf(exportSvg({outer, inner, line}, false, true));
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[0].attribute("d"), "M0,0L20,0L20,20L0,20L0,0z");
    EXPECT_EQ(kept[1].attribute("d"), "M5,5L15,5L15,15L5,15L5,5z");
}

TEST_F(SvgExport, IdsNumberShapesInCollectionOrder)
{
    Shape* a = linePath({{0, 0}, {1, 0}}, false, 2);
    Shape* members = group({linePath({{0, 1}, {1, 1}}, false, 2), linePath({{0, 2}, {1, 2}}, false, 2)});
    Shape* b = linePath({{0, 3}, {1, 3}}, false, 2);
    Shape* copies = array(linePath({{0, 4}, {1, 4}}, false, 2), 3);
    QStringList ids;
    for (const QDomElement& e : elementsOf(exportSvg({a, members, b, copies}, true, true)))
        ids.append(e.attribute("id"));
    EXPECT_EQ(ids, (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(a->loadSerial, 1);
    EXPECT_EQ(b->loadSerial, 4);
    EXPECT_FALSE(elementsOf(exportSvg({a}))[0].hasAttribute("id"));
}

TEST_F(SvgExport, ABitmapBecomesAnEmbeddedPng)
{
    auto bitmap = std::make_unique<BitmapShape>();
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    bitmap->sourceImage = image;
    bitmap->halfWidth = 2;
    bitmap->halfHeight = 1;
    BitmapShape* raw = keep(std::move(bitmap), 1);
    const QList<QDomElement> elements = elementsOf(exportSvg({raw}));
    ASSERT_EQ(elements.size(), 1);
    EXPECT_EQ(elements[0].tagName(), "image");
    EXPECT_EQ(elements[0].attribute("width"), "4");
    EXPECT_FALSE(elements[0].hasAttribute("style"));
    const QString href = elements[0].attribute("xlink:href");
    ASSERT_TRUE(href.startsWith("data:image/png;base64,"));
    const QImage back = QImage::fromData(QByteArray::fromBase64(href.mid(22).toLatin1()), "PNG");
    EXPECT_EQ(back.size(), QSize(20, 10));
}

TEST_F(SvgExport, XmllintAcceptsAndLibrsvgDrawsWhereWeDo)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        GTEST_FAIL() << "rsvg-convert is missing (scripts/install-deps installs librsvg2-bin)";
    makeFillLayer(1);
    makeFillLayer(2);
    const QList<Shape*> shapes{
        linePath(pathfix::square(10, 10, 30), true, 1),
        linePath(pathfix::square(20, 20, 10), true, 1),
        ellipse({60, 30}, {8, 4}, 2, {1.5f, 1.0f}),
        keep(pathfix::bezierCircle({30, 60}, 12), 2),
    };
    SVGTranslator translator;
    setUpAsTheProgram(translator);
    const QString file = exportFile(translator, shapes, QStringLiteral("drawing.svg"));
    ASSERT_FALSE(file.isEmpty());
    run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    const QString png = path(QStringLiteral("drawing.png"));
    run(QStringLiteral("rsvg-convert"), {QStringLiteral("-d"), QStringLiteral("254"), QStringLiteral("-p"),
                                          QStringLiteral("254"), QStringLiteral("-o"), png, file});
    const QImage theirs(png);
    ASSERT_FALSE(theirs.isNull());

    ShapeImageRenderer renderer;
    renderer.dpi = 254;
    renderer.colour = Qt::black;
    const QImage ours = renderShapesToImage(renderer, shapes);
    ASSERT_FALSE(ours.isNull());
    // The page's top-left corner is the drawing's upper-left bounds corner.
    Rect2 bounds = shapes.first()->Bounds();
    for (Shape* s : shapes)
        bounds.unite(s->Bounds());
    const inkcompare::Ink reference = inkcompare::inkOf(theirs);
    const inkcompare::Ink mine =
        inkcompare::inkOnPage(ours, renderer.areaRect, theirs.size(), QPointF(bounds.x, bounds.y + bounds.h));
    ASSERT_GT(reference.count, 0);
    ASSERT_GT(mine.count, 0);
    EXPECT_NEAR(mine.box.left(), reference.box.left(), inkcompare::kBoundsTolerance);
    EXPECT_NEAR(mine.box.top(), reference.box.top(), inkcompare::kBoundsTolerance);
    EXPECT_NEAR(mine.box.right(), reference.box.right(), inkcompare::kBoundsTolerance);
    EXPECT_NEAR(mine.box.bottom(), reference.box.bottom(), inkcompare::kBoundsTolerance);
}
