#include "shapes/BitmapShape.h"
#include "GlobalStateFixture.h"
#include "shapes/GroupShape.h"
#include "CoreGui/image/ImageFixtures.h"
#include "render/MaskedImageRenderer.h"
#include "CoreGui/shapes/path/PathFixtures.h"

#include <opencv2/imgproc.hpp>

namespace {

// One row of every grey level 0..255.
QImage ramp()
{
    return imagefix::grey(256, 1, [](int x, int) { return x; });
}

class BitmapImagingTest : public GlobalStateFixture
{
protected:
    // A shape whose source is the image as given (no mirroring), 1 px per mm.
    std::unique_ptr<BitmapShape> shapeOf(QImage image)
    {
        image.setDotsPerMeterX(1000);
        image.setDotsPerMeterY(1000);
        auto shape = std::make_unique<BitmapShape>();
        EXPECT_TRUE(shape->SetImage(image, false, true));
        shape->SetTransform(XForm());
        return shape;
    }
};

} // namespace

TEST_F(BitmapImagingTest, ToneCurveSpotValues)
{
    auto shape = shapeOf(ramp());
    shape->brightness = -0.1f;
    shape->contrast = 0.1f;
    shape->gamma = 1.5f;
    shape->adjustStale = true;
    const QImage out = shape->ProcessedImage();
    const int expected[][2] = {{0, 0},     {32, 3},     {64, 17},    {96, 40},   {128, 71},
                               {160, 110}, {192, 155}, {224, 206}, {255, 255}};
    for (const auto& [level, value] : expected)
        EXPECT_NEAR(out.constScanLine(0)[level], value, 1) << level;
    EXPECT_EQ(shape->sourceImage.constScanLine(0)[128], 128); // the source is never changed

    // Full brightness saturates, none blacks out, strong contrast clips early.
    const struct {
        float brightness, contrast;
        int level, value;
    } cases[] = {{1.0f, 0.0f, 0, 255}, {-1.0f, 0.0f, 255, 0}, {0.0f, 0.5f, 120, 255}, {0.0f, 0.5f, 0, 0}};
    for (const auto& c : cases) {
        shape->brightness = c.brightness;
        shape->contrast = c.contrast;
        shape->gamma = 1.0f;
        shape->adjustStale = true;
        EXPECT_EQ(shape->ProcessedImage().constScanLine(0)[c.level], c.value) << c.brightness << " " << c.contrast;
    }
}

TEST_F(BitmapImagingTest, NeutralSettingsLeaveTheSource)
{
    auto shape = shapeOf(ramp());
    const QImage out = shape->ProcessedImage();
    EXPECT_EQ(out, shape->sourceImage);
    EXPECT_FALSE(shape->adjustStale);
}

TEST_F(BitmapImagingTest, EnhancementIsAnUnsharpMaskWithThreshold)
{
    const QImage source = imagefix::grey(12, 12, [](int x, int y) { return (x < 6 ? 60 : 180) + (y % 2) * 4; });
    auto shape = shapeOf(source);
    shape->enhanceRadius = 3;
    shape->enhanceAmount = 1.0f;
    shape->adjustStale = true;
    const QImage sharp = shape->ProcessedImage();

    cv::Mat grey(12, 12, CV_8UC1);
    for (int y = 0; y < 12; ++y)
        memcpy(grey.ptr(y), source.constScanLine(y), 12);
    cv::Mat blurred;
    cv::GaussianBlur(grey, blurred, cv::Size(5, 5), 0.0, 0.0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const int v = source.constScanLine(y)[x];
            const int expected = std::clamp(2 * v - blurred.at<uchar>(y, x), 0, 255);
            ASSERT_NEAR(sharp.constScanLine(y)[x], expected, 1) << x << "," << y;
        }

    // A threshold of 10 keeps the row stripes (difference about 2) and sharpens the edge.
    shape->enhanceDenoise = 10;
    shape->lastBrightness = -1.0f;
    shape->adjustStale = true;
    const QImage denoised = shape->ProcessedImage();
    EXPECT_EQ(denoised.constScanLine(1)[1], source.constScanLine(1)[1]);
    EXPECT_NE(denoised.constScanLine(1)[5], source.constScanLine(1)[5]);

    // Changing only the amount starts again from the source: no compounding.
    shape->enhanceDenoise = 0;
    shape->enhanceAmount = 2.0f;
    shape->adjustStale = true;
    shape->ProcessedImage();
    shape->enhanceAmount = 1.0f;
    shape->adjustStale = true;
    EXPECT_EQ(shape->ProcessedImage(), sharp);
}

TEST_F(BitmapImagingTest, AdjustmentsReachEveryLoadedFormat)
{
    QImage deep(4, 2, QImage::Format_Grayscale16);
    deep.fill(QColor(100, 100, 100));
    QImage deepAlpha(4, 2, QImage::Format_RGBA64);
    deepAlpha.fill(QColor(100, 100, 100, 200));
    QImage colour(4, 2, QImage::Format_RGB888);
    colour.fill(QColor(100, 100, 100));
    for (const QImage& image : {deep, deepAlpha, colour}) {
        auto shape = shapeOf(image);
        shape->brightness = 1.0f;
        shape->adjustStale = true;
        const QImage out = shape->ProcessedImage();
        EXPECT_EQ(qRed(out.pixel(1, 1)), 255) << image.format();
        EXPECT_EQ(qBlue(out.pixel(1, 1)), 255) << image.format();
        EXPECT_EQ(qAlpha(out.pixel(1, 1)), qAlpha(image.pixel(1, 1))) << image.format();

        shape->brightness = 0.0f;
        shape->enhanceRadius = 2;
        shape->enhanceAmount = 1.0f;
        shape->adjustStale = true;
        EXPECT_FALSE(shape->ProcessedImage().isNull()) << image.format();
    }
}

TEST_F(BitmapImagingTest, PreviewSizes)
{
    auto shape = shapeOf(imagefix::grey(6, 6, [](int x, int) { return x * 40; }));
    const QPixmap& full = shape->Preview();
    EXPECT_EQ(full.size(), QSize(6, 6));
    EXPECT_EQ(shape->previewQuarter.size(), QSize(1, 1));
    EXPECT_EQ(shape->previewEighth.cacheKey(), shape->previewQuarter.cacheKey());
    EXPECT_EQ(&shape->PreviewForScale(0.2f), &shape->previewQuarter);
    EXPECT_EQ(&shape->PreviewForScale(0.1f), &shape->previewEighth);
    EXPECT_EQ(&shape->PreviewForScale(0.25f), &shape->previewFull);
    EXPECT_EQ(&shape->PreviewForScale(qQNaN()), &shape->previewFull);

    auto large = shapeOf(imagefix::grey(80, 40, [](int x, int) { return x; }));
    large->RebuildPreview();
    EXPECT_EQ(large->previewQuarter.size(), QSize(20, 10));
    EXPECT_EQ(large->previewEighth.size(), QSize(10, 5));
    EXPECT_FALSE(large->previewsStale);
}

TEST_F(BitmapImagingTest, CropOutlineMasksOddEven)
{
    // 20 x 20 px at 1 px/mm centred on the origin: pixel (x, y) covers local (x - 10, y - 10).
    auto shape = shapeOf(imagefix::grey(20, 20, [](int, int) { return 0; }));
    auto a = pathfix::polyline(pathfix::square(-8.0f, -8.0f, 10.0f), true);
    auto b = pathfix::polyline(pathfix::square(-4.0f, -4.0f, 10.0f), true);
    // Both squares as one crop outline: a path with two closed subpaths.
    auto crop = pathfix::polyline(pathfix::square(-8.0f, -8.0f, 10.0f), true);
    for (const PathVert& v : b->verts)
        crop->verts.append(v);
    for (int i = 0; i < 4; ++i)
        crop->prims.append(PathPrim(PathPrim::Line, 4 + i, 4 + (i + 1) % 4));
    shape->cropShape = crop.get();
    shape->adjustStale = true;
    const QImage out = shape->ProcessedImage();
    ASSERT_EQ(out.size(), QSize(20, 20));
    auto at = [&](int lx, int ly) { return out.pixel(lx + 10, ly + 10); }; // centre of a local unit square
    EXPECT_EQ(qAlpha(at(-7, -7)), 255); // only in the first square
    EXPECT_EQ(qRed(at(-7, -7)), 0);
    EXPECT_EQ(qAlpha(at(4, 4)), 255);   // only in the second
    EXPECT_EQ(qAlpha(at(0, 0)), 0);     // in both: outside by odd-even
    EXPECT_EQ(at(8, -8), qRgba(255, 255, 255, 0)); // outside both

    // The same squares as members of a group (moved by the group's transform).
    GroupShape group;
    group.AddChild(a.release(), false);
    group.AddChild(b.release(), false);
    group.transform = XForm(Point2(1.0f, 0.0f));
    shape->cropShape = &group;
    shape->maskStale = true;
    const QImage grouped = shape->ProcessedImage();
    EXPECT_EQ(qAlpha(grouped.pixel(-8 + 10, -7 + 10)), 0); // left of the moved first square
    EXPECT_EQ(qAlpha(grouped.pixel(-7 + 10, -7 + 10)), 255);
    EXPECT_EQ(qAlpha(grouped.pixel(1 + 10, 1 + 10)), 0); // in both
    EXPECT_EQ(qAlpha(grouped.pixel(6 + 10, 4 + 10)), 255);
}

TEST_F(BitmapImagingTest, MaskUsesEachAxisResolution)
{
    // 20 x 10 px, 2 px/mm across and 1 px/mm down: 10 x 10 mm.
    QImage image = imagefix::grey(20, 10, [](int, int) { return 0; });
    image.setDotsPerMeterX(2000);
    image.setDotsPerMeterY(1000);
    BitmapShape shape;
    ASSERT_TRUE(shape.SetImage(image, false, true));
    shape.SetTransform(XForm());
    auto crop = pathfix::polyline(pathfix::square(0.0f, 0.0f, 5.0f), true); // the quadrant x, y > 0
    MaskRenderContext context;
    context.image = image;
    context.cropShape = crop.get();
    context.bitmap = &shape;
    const QImage out = renderMaskedImage(context, false);
    EXPECT_EQ(qAlpha(out.pixel(15, 7)), 255);
    EXPECT_EQ(qAlpha(out.pixel(5, 7)), 0);
    EXPECT_EQ(qAlpha(out.pixel(15, 2)), 0);
    const QImage cropped = renderMaskedImage(context, true);
    EXPECT_EQ(cropped.size(), QSize(10, 5));
}

TEST_F(BitmapImagingTest, InkExtentMaskMarksTheContentBox)
{
    auto shape = shapeOf(imagefix::grey(10, 8, [](int x, int y) {
        return (x >= 3 && x <= 5 && y >= 2 && y <= 4) ? 0 : 255;
    }));
    const QImage mask = shape->InkExtentMask(224, false);
    ASSERT_EQ(mask.size(), QSize(10, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 3 && x <= 5 && y >= 2 && y <= 4;
            ASSERT_EQ(mask.constScanLine(y)[x], inside ? 0 : 255) << x << "," << y;
        }
    // Inverted, the white background is the content.
    const QImage inverted = shape->InkExtentMask(224, true);
    EXPECT_EQ(inverted.constScanLine(0)[0], 0);
}

TEST_F(BitmapImagingTest, DisplayImageIsTheProcessedOneOnceMade)
{
    auto shape = shapeOf(ramp());
    EXPECT_EQ(shape->displayImage(), shape->sourceImage); // nothing processed yet
    shape->brightness = 0.5f;
    const QImage processed = shape->ProcessedImage();
    ASSERT_NE(processed, shape->sourceImage);
    EXPECT_EQ(shape->displayImage(), processed);
}
