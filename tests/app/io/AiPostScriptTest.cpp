#include "app/io/TranslatorSetup.h"
#include "AiImportFixture.h"

#include "CoreGui/shapes/path/PathFixtures.h"

#include "cutsettings/LayerTables.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// The fixture's drawing: a black rectangle (closed, its repeated start
// snapped away) and a red curve, in points.
const QList<QList<Point2>> fixtureOutlines =
    pointOutlines({{{10, 10}, {190, 10}, {190, 90}, {10, 90}}, {{100, 50}, {100, 80}}});

// A PDF written by Illustrator: its first page carries the drawing as private data.
QByteArray pdfCarrying(const QByteArray& drawing, int pageCount)
{
    PdfWriter pdf;
    QByteArray kids;
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(10 + i) + " 0 R ";
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>");
    pdf.object(3, "<< /Private 4 0 R >>");
    pdf.object(4, "<< /AIMetaData 5 0 R /AIPrivateData1 6 0 R /AIPrivateData2 7 0 R >>");
    pdf.stream(5, "", "%!PS-Adobe-3.0\n");
    const qsizetype half = drawing.indexOf("%%EndComments");
    pdf.stream(6, "/Filter /FlateDecode", zlibPacked(drawing.left(half)));
    pdf.stream(7, "", drawing.mid(half));
    for (int i = 0; i < pageCount; ++i) {
        pdf.object(10 + i, "<< /Type /Page /Parent 2 0 R /PieceInfo << /Illustrator 3 0 R >> /Contents 9 0 R >>");
    }
    pdf.stream(9, "", "0 0 m 1 1 l S\n");
    return pdf.finish("/Root 1 0 R");
}

} // namespace

class AiPostScript : public AiImportTest
{
protected:
    // Each path of the result on the layer its colour was given.
    void expectColoursOnTheirLayers(Shape* result, const QList<QColor>& colours)
    {
        const QList<ImportColorEntry>& entries = lastColorEntries();
        ASSERT_EQ(entries.size(), colours.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].color(), colours[i]);
            ASSERT_GE(entries[i].paletteIndex, 0);
        }
        for (Shape* leaf : static_cast<GroupShape*>(result)->FlattenChildren()) {
            bool found = false;
            for (const ImportColorEntry& entry : entries) {
                if (entry.shapes.contains(leaf)) {
                    EXPECT_EQ(leaf->cutSetting, layerSettingAt(entry.paletteIndex, false));
                    found = true;
                }
            }
            EXPECT_TRUE(found);
        }
    }
    // The colour map of the translator that drew the shapes (nested ones included).
    const QList<ImportColorEntry>& lastColorEntries() const { return drawnBy->colorMap.entries(); }

    std::unique_ptr<Shape> importDrawing(const QByteArray& bytes)
    {
        std::unique_ptr<Shape> shape = import(bytes);
        drawnBy = last.get();
        return shape;
    }

    const AITranslator* drawnBy = nullptr;
};

// The plain file, its body packed by zlib and by zstd, and a PDF carrying
// it as private data all draw the same shapes on the same layers.
TEST_F(AiPostScript, EveryWrappingDrawsTheSameShapes)
{
    const QByteArray drawing = importFixture(QStringLiteral("drawing.ai"));
    ASSERT_FALSE(drawing.isEmpty());
    const struct {
        const char* label;
        QByteArray bytes;
    } forms[] = {
        {"plain", drawing},
        {"zlib", packedIllustratorFile("%AI12_CompressedData", zlibPacked(drawing))},
        {"zstd", packedIllustratorFile("%AI24_ZStandard_Data", zstdPacked(drawing))},
        {"PDF private data", pdfCarrying(drawing, 3)},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.label);
        askedCounts.clear();
        const std::unique_ptr<Shape> shape = import(form.bytes);
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(sameOutlines(importedOutlines(shape.get()), fixtureOutlines))
            << describeOutlines(importedOutlines(shape.get()));
        EXPECT_TRUE(askedCounts.isEmpty()); // private data needs no page choice
        const QList<Shape*> paths = static_cast<GroupShape*>(shape.get())->FlattenChildren();
        ASSERT_EQ(paths.size(), 2);
        EXPECT_NE(paths[0]->cutSetting, nullptr);
        EXPECT_NE(paths[0]->cutSetting, paths[1]->cutSetting); // black and red: two layers
    }
    // The plain file: the layers of its two colours, and its header.
    const std::unique_ptr<Shape> plain = importDrawing(drawing);
    expectColoursOnTheirLayers(plain.get(), {Qt::black, Qt::red});
    EXPECT_FLOAT_EQ(last->fileFormatVersion, 3.0f);
    EXPECT_NEAR(last->pageBox.w, 200 * 0.35277778, 1e-3);
    EXPECT_NEAR(last->pageBox.h, 100 * 0.35277778, 1e-3);
}

// A file of our own Illustrator export, plain and packed, reads back with
// the same outlines and layers.
TEST_F(AiPostScript, OurOwnExportReimportsWithTheSameOutlinesAndLayers)
{
    std::unique_ptr<PathShape> square = pathfix::polyline(pathfix::square(10, 10, 20), true);
    std::unique_ptr<PathShape> circle = pathfix::bezierCircle(Point2(60, 30), 12.5f);
    std::unique_ptr<PathShape> zigzag = pathfix::polyline({{5, 50}, {15, 60}, {25, 50}, {35, 60}}, false);
    square->cutSetting = layerSettingAt(0, false);
    circle->cutSetting = layerSettingAt(2, false);
    zigzag->cutSetting = layerSettingAt(5, false);
    const QList<Shape*> shapes{square.get(), circle.get(), zigzag.get()};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(AITranslator().Export(shapes, &buffer));
    const QByteArray drawing = buffer.data();

    // Points land where they were drawn: the file's bounding box (its
    // corner at 5, 10 mm) is no origin.
    import(drawing);
    EXPECT_NEAR(last->pageBox.x, 5.0, 0.01);
    EXPECT_NEAR(last->pageBox.y, 10.0, 0.01);
    QList<QList<Point2>> expected;
    for (Shape* shape : shapes) {
        const XForm world = shape->GetWorldTransform();
        QList<Point2> points;
        for (const Point2& p : vertexPositions(shape->GetPath()))
            points.append(world.map(p));
        expected.append(points);
    }
    const struct {
        const char* label;
        QByteArray bytes;
    } forms[] = {
        {"plain", drawing},
        {"zlib", packedIllustratorFile("%AI12_CompressedData", zlibPacked(drawing))},
        {"zstd", packedIllustratorFile("%AI24_ZStandard_Data", zstdPacked(drawing))},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.label);
        const std::unique_ptr<Shape> result = import(form.bytes);
        ASSERT_NE(result, nullptr);
        const QList<QList<Point2>> outlines = importedOutlines(result.get());
        EXPECT_TRUE(sameOutlines(outlines, expected)) << describeOutlines(outlines) << describeOutlines(expected);
        const QList<Shape*> paths = static_cast<GroupShape*>(result.get())->FlattenChildren();
        ASSERT_EQ(paths.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(paths[i]->cutSetting, shapes[i]->cutSetting) << "shape " << i;
        EXPECT_TRUE(paths[0]->IsClosed());
        EXPECT_TRUE(paths[1]->IsClosed());
        EXPECT_FALSE(paths[2]->IsClosed());
        EXPECT_EQ(paths[1]->GetPath()->prims.size(), 4);
        EXPECT_TRUE(paths[1]->GetPath()->prims.at(0).isBezier());
    }
}

TEST_F(AiPostScript, HeaderComments)
{
    const struct {
        const char* header;
        float version;
        float boxX;
    } cases[] = {
        {"%%BoundingBox: 100 100 200 200\n", 0.0f, 35.28f},
        {"%%BoundingBox: (atend)\n", 0.0f, 0.0f},
        {"%AI5_ArtSize: 100 100\n%AI5_FileFormat 7\n", 7.0f, 0.0f},
        {"%AI5_ArtSize: 100 100\n", 0.01f, 0.0f},
        {"%AI3_BeginPattern: x\n%%BoundingBox: 1 1 2 2\n%AI3_EndPattern\n", 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        import("%!PS-Adobe-3.0\n" + QByteArray(c.header) + "%%EndComments\n0 0 m\n");
        EXPECT_FLOAT_EQ(last->fileFormatVersion, c.version);
        EXPECT_NEAR(last->pageBox.x, c.boxX, 0.01);
        EXPECT_EQ(last->pageOrigin, Point2(0.0f, 0.0f)); // absolute positions
    }
}

TEST_F(AiPostScript, EncapsulatedPostScriptNeedsAnIllustratorVersion)
{
    const QByteArray body = "%%EndComments\n0 0 m\n10 10 l\nS\n";
    EXPECT_EQ(import("%!PS-Adobe-3.0 EPSF-3.0\n" + body), nullptr);
    EXPECT_EQ(messages, QStringList{"Unsupported file type: This file is an Embedded PostScript file, and is not "
                                    "supported by Corvane"});
    for (const char* versionLine : {"%AI5_FileFormat 3\n", "%AI5_ArtSize: 10 10\n"}) {
        const std::unique_ptr<Shape> shape = import("%!PS-Adobe-3.0 EPSF-3.0\n" + QByteArray(versionLine) + body);
        EXPECT_TRUE(sameOutlines(importedOutlines(shape.get()), pointOutlines({{{0, 0}, {10, 10}}})));
    }
    EXPECT_EQ(messages.size(), 1);

    // A binary header whose PostScript offset lies beyond the input: reading goes on at byte 8.
    QByteArray binary("\xC5\xD0\xD3\xC6\xFF\xFF\x00\x00", 8);
    std::unique_ptr<Shape> shape = import(binary + "%!PS-Adobe-3.0\n%AI5_FileFormat 3\n%%EndComments\n5 5 m 6 6 l S\n");
    EXPECT_TRUE(sameOutlines(importedOutlines(shape.get()), pointOutlines({{{5, 5}, {6, 6}}})));
    // Within the input, it is followed.
    QByteArray pointing("\xC5\xD0\xD3\xC6\x10\x00\x00\x00........", 16);
    shape = import(pointing + "%!PS-Adobe-3.0\n%AI5_FileFormat 3\n%%EndComments\n6 6 m 7 7 l S\n");
    EXPECT_TRUE(sameOutlines(importedOutlines(shape.get()), pointOutlines({{{6, 6}, {7, 7}}})));
}

namespace {

// A vertical stroke at x (points) drawn by one body line.
QByteArray strokeAt(int x)
{
    return QByteArray::number(x) + " 0 m " + QByteArray::number(x) + " 10 l S";
}

// The x positions (points) of the strokes drawn.
QList<int> strokesDrawn(Shape* shape)
{
    QList<int> xs;
    for (const QList<Point2>& outline : importedOutlines(shape))
        xs.append(int(std::lround(outline.front().x / kPointMm)));
    return xs;
}

} // namespace

TEST_F(AiPostScript, SectionsThatAreNotDrawn)
{
    const QByteArray file = "%!PS-Adobe-3.0\n%AI5_FileFormat 3\n%%EndComments\n"
                            "%AI5_BeginPlace\n" + strokeAt(10) + "\n%AI5_EndPlace\n"
                            "%AI14_BeginSymbol\n(name)\n" + strokeAt(20) + "\n%AI14_EndSymbol\n"
                            "%AI3_BeginPattern\n" + strokeAt(30) + "\n%AI3_EndPattern\n"
                            "%AI5_BeginRaster\n%_" + strokeAt(40) + "\n%AI5_EndRaster\n%%EndData\n%_" + strokeAt(50) + "\n"
                            + strokeAt(60) + "\n%%EOF\n" + strokeAt(70) + "\n";
    EXPECT_EQ(strokesDrawn(import(file).get()), (QList<int>{40, 60}));

    // A text block ("To") skips lines up to one ending in "TO"; without
    // such a line, to the end.
    const std::unique_ptr<Shape> text = import("%!PS-Adobe-3.0\n%AI5_FileFormat 3\n%%EndComments\nTo\n" + strokeAt(10)
                                               + "\n1 0 TO\n" + strokeAt(20) + "\nTo\n" + strokeAt(30) + "\n");
    EXPECT_EQ(strokesDrawn(text.get()), QList<int>{20});
}

TEST_F(AiPostScript, DamagedPackedDataIsReadAsBody)
{
    const QByteArray drawing = importFixture(QStringLiteral("drawing.ai"));
    // A zstd frame cut short: the rest of the file is read as body lines.
    QByteArray cut = zstdPacked(drawing);
    cut.chop(8);
    // The frame's bytes are read as lines too: whatever text, group or
    // transform state they leave, the stroke after them is drawn.
    const std::unique_ptr<Shape> shape =
        import(packedIllustratorFile("%AI24_ZStandard_Data", cut) + "\nTO\nET\nLB\n" + strokeAt(5) + "\n");
    EXPECT_FALSE(importedOutlines(shape.get()).isEmpty());
}

// Paths built but never painted are freed with the translator.
TEST_F(AiPostScript, PendingPathsAreFreed)
{
    const int before = Shape::liveCount();
    {
        AITranslator translator;
        setUpAsTheProgram(translator);
        translator.pendingPaths.append(new PathShape);
        translator.pendingPaths.append(new PathShape);
        EXPECT_EQ(Shape::liveCount(), before + 2);
    }
    EXPECT_EQ(Shape::liveCount(), before);
}
