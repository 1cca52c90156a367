#include "shapeops/BitmapTracer.h"

#include "shapes/path/PathShape.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// An 8-bit grey image of width x height filled with white, where dark(x, y) paints black.
template <typename F>
QImage drawing(int width, int height, F dark)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = dark(x, y) ? 0 : 255;
    return image;
}

// The results, owned by the test.
std::vector<std::unique_ptr<PathShape>> taken(BitmapTracer& tracer)
{
    std::vector<std::unique_ptr<PathShape>> out;
    for (PathShape* p : tracer.takeResults())
        out.emplace_back(p);
    return out;
}

double absoluteArea(PathShape& path)
{
    return std::abs(double(path.SignedArea()));
}

} // namespace

TEST(BitmapTracer, ARingGivesItsOutlineAndItsHoleWithTheDrawnArea)
{
    // Pixel centres between radius 30 and 60 around (100, 90): across several potrace words.
    int ringPixels = 0;
    const QImage ring = drawing(200, 180, [&](int x, int y) {
        const double r = std::hypot(x + 0.5 - 100.0, y + 0.5 - 90.0);
        const bool inside = r >= 30.0 && r <= 60.0;
        ringPixels += inside ? 1 : 0;
        return inside;
    });
    BitmapTracer tracer;
    tracer.setImage(ring);
    ASSERT_TRUE(tracer.trace());
    auto paths = taken(tracer);
    ASSERT_EQ(paths.size(), 2u);
    double outer = absoluteArea(*paths[0]);
    double hole = absoluteArea(*paths[1]);
    if (hole > outer)
        std::swap(outer, hole);
    for (auto& p : paths)
        EXPECT_TRUE(p->IsClosed());
    EXPECT_NEAR(outer - hole, ringPixels, 0.01 * ringPixels);
    // In the image's pixel coordinates, y down the rows.
    const Rect2 bounds = paths[0]->Bounds().w > paths[1]->Bounds().w ? paths[0]->Bounds() : paths[1]->Bounds();
    EXPECT_NEAR(bounds.x, 40.0f, 1.0f);
    EXPECT_NEAR(bounds.y, 30.0f, 1.0f);
    EXPECT_NEAR(bounds.w, 120.0f, 1.5f);
}

TEST(BitmapTracer, TraceTransparencyFollowsTheOpaqueAreaWhateverItsColours)
{
    // An opaque square, its left half white and its right half black, on a
    // transparent background, through a real PNG file.
    QImage image(100, 80, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 20; y < 60; ++y)
        for (int x = 30; x < 70; ++x)
            image.setPixel(x, y, x < 50 ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255));
    QTemporaryDir dir;
    const QString file = dir.filePath("opaque.png");
    ASSERT_TRUE(image.save(file, "PNG"));
    const QImage loaded(file);
    ASSERT_TRUE(loaded.hasAlphaChannel());

    BitmapTracer tracer;
    tracer.traceTransparency = true;
    tracer.setImage(loaded);
    ASSERT_TRUE(tracer.trace());
    auto opaque = taken(tracer);
    ASSERT_EQ(opaque.size(), 1u);
    EXPECT_NEAR(absoluteArea(*opaque[0]), 40.0 * 40.0, 16.0);

    // Switched off between traces: the image is prepared again, and only the
    // black half is dark over the white paper.
    tracer.traceTransparency = false;
    ASSERT_TRUE(tracer.trace());
    auto dark = taken(tracer);
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_NEAR(absoluteArea(*dark[0]), 20.0 * 40.0, 8.0);
    EXPECT_NEAR(dark[0]->Bounds().x, 50.0f, 0.5f);
}

TEST(BitmapTracer, TheBandBetweenCutoffAndThresholdIsTraced)
{
    // A black square and a grey (100) one.
    QImage image = drawing(120, 60, [](int, int) { return false; });
    for (int y = 10; y < 50; ++y)
        for (int x = 0; x < 120; ++x)
            if (x >= 10 && x < 50)
                image.scanLine(y)[x] = 0;
            else if (x >= 70 && x < 110)
                image.scanLine(y)[x] = 100;
    struct Case {
        int cutoff;
        int threshold;
        int paths;
    };
    for (const Case c : {Case{0, 128, 2}, Case{50, 128, 1}, Case{0, 80, 1}, Case{90, 110, 1}, Case{120, 254, 0}}) {
        BitmapTracer tracer;
        tracer.cutoff = c.cutoff;
        tracer.threshold = c.threshold;
        tracer.setImage(image);
        ASSERT_TRUE(tracer.trace());
        EXPECT_EQ(tracer.results.size(), c.paths) << c.cutoff << ".." << c.threshold;
    }
}

// A crop edge through the middle of a byte and of a potrace word: the trace
// stops there and keeps the whole image's coordinates.
TEST(BitmapTracer, ACropRestrictsTheTraceWithoutMovingIt)
{
    const QImage image = drawing(200, 100, [](int x, int y) { return x >= 20 && x < 180 && y >= 10 && y < 90; });
    BitmapTracer tracer;
    tracer.setImage(image);
    tracer.useCrop = true;
    tracer.crop = QRectF(61.4, 30.6, 40.0, 25.0); // columns 61..100, rows 31..55
    ASSERT_TRUE(tracer.trace());
    auto paths = taken(tracer);
    ASSERT_EQ(paths.size(), 1u);
    const Rect2 b = paths[0]->Bounds();
    EXPECT_NEAR(b.x, 61.0f, 0.01f);
    EXPECT_NEAR(b.y, 31.0f, 0.01f);
    EXPECT_NEAR(b.w, 40.0f, 0.01f);
    EXPECT_NEAR(b.h, 25.0f, 0.01f);
}

TEST(BitmapTracer, AWhiteImageTracesToNothing)
{
    BitmapTracer tracer;
    tracer.setImage(drawing(64, 64, [](int, int) { return false; }));
    EXPECT_TRUE(tracer.trace());
    EXPECT_TRUE(tracer.results.isEmpty());
}

TEST(BitmapTracer, NoImageIsAFailure)
{
    BitmapTracer tracer;
    EXPECT_FALSE(tracer.trace());
    tracer.setImage(QImage());
    EXPECT_FALSE(tracer.trace());
}

// Taken paths belong to the caller: the next trace and the tracer's end
// leave them alone (the sanitizer build reports a second delete).
TEST(BitmapTracer, TakenResultsOutliveTheNextTraceAndTheTracer)
{
    const QImage image = drawing(50, 50, [](int x, int y) { return x > 10 && x < 40 && y > 10 && y < 40; });
    std::vector<std::unique_ptr<PathShape>> first;
    {
        BitmapTracer tracer;
        tracer.setImage(image);
        ASSERT_TRUE(tracer.trace());
        first = taken(tracer);
        EXPECT_TRUE(tracer.results.isEmpty());
        ASSERT_TRUE(tracer.trace());
        EXPECT_EQ(tracer.results.size(), 1);
    }
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(absoluteArea(*first[0]), 29.0 * 29.0, 10.0);
}

TEST(BitmapTracer, SketchTraceFollowsDarkStrokesOnAShadedGround)
{
    // A thin black frame on a light gradient: the adaptive threshold keeps the
    // strokes and leaves the shading out.
    const QImage image = [] {
        QImage im(160, 120, QImage::Format_Grayscale8);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                const bool stroke = (x >= 40 && x < 120 && (y == 30 || y == 31 || y == 90 || y == 91))
                                    || (y >= 30 && y < 92 && (x == 40 || x == 41 || x == 118 || x == 119));
                im.scanLine(y)[x] = uchar(stroke ? 0 : 150 + x / 2);
            }
        return im;
    }();
    BitmapTracer tracer;
    tracer.sketch = true;
    tracer.setImage(image);
    ASSERT_TRUE(tracer.trace());
    auto paths = taken(tracer);
    // The frame's outer and inner edges.
    ASSERT_EQ(paths.size(), 2u);
    const Rect2 b = paths[0]->Bounds().w > paths[1]->Bounds().w ? paths[0]->Bounds() : paths[1]->Bounds();
    EXPECT_NEAR(b.x, 40.0f, 1.0f);
    EXPECT_NEAR(b.w, 80.0f, 2.0f);
}
