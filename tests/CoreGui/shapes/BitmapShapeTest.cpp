#include "shapes/BitmapShape.h"
#include "document/ProjectDocument.h"
#include "base/CriticalMessage.h"
#include "cutsettings/CutSetting.h"
#include "GlobalStateFixture.h"
#include "CoreGui/image/ImageFixtures.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "base/RenderPreferences.h"
#include "shapes/ShapePropertyInfo.h"
#include "device/WorkspaceExtents.h"
#include "image/ImageAllocationLimit.h"

#include <QBuffer>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTransform>

#include <utility>

#include <sys/stat.h>

namespace {

const auto rowIndex = [](int, int y) { return y * 10; };

// A 300 x 150 picture whose rows are numbered by their grey value.
QImage picture(int dotsPerMetre)
{
    QImage image = imagefix::grey(300, 150, [](int x, int y) { return (y + x / 100) & 0xFF; });
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

class BitmapShapeTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        workspaceExtents().setActiveAreaSize({400.0f, 300.0f});
        setDeviceMirror(false, false);
    }
    void TearDown() override
    {
        setDeviceMirror(false, false);
        setCriticalMessageHandler({});
        GlobalStateFixture::TearDown();
    }
};

} // namespace

TEST_F(BitmapShapeTest, SizeFollowsPixelsAndResolution)
{
    imagefix::CurrentDocument doc;
    BitmapShape at300;
    ASSERT_TRUE(at300.LoadImageData(imagefix::encode(picture(11811), "PNG"), false));
    EXPECT_NEAR(at300.width, 25.4f, 1e-3f);
    EXPECT_NEAR(at300.height, 12.7f, 1e-3f);
    EXPECT_NEAR(at300.halfWidth, 12.7f, 1e-3f);
    EXPECT_NEAR(at300.halfHeight, 6.35f, 1e-3f);
    EXPECT_EQ(at300.transform.dx, 200.0f); // placed at the centre of the workspace
    EXPECT_EQ(at300.transform.dy, 150.0f);
    const Rect2 b = at300.Bounds();
    EXPECT_NEAR(b.x, 200.0f - 12.7f, 1e-3f);
    EXPECT_NEAR(b.h, 12.7f, 1e-3f);

    // No resolution (or an absurd one) counts as 72 dots per inch.
    for (const int dpm : {1, 49}) {
        BitmapShape none;
        none.SetPrivateImage(true, true);
        ASSERT_TRUE(none.SetImage(picture(dpm), false, false));
        EXPECT_NEAR(none.width, 300.0f / 2834.0f * 1000.0f, 1e-2f) << dpm;
        EXPECT_EQ(none.sourceImage.dotsPerMeterX(), 2834);
    }

    // A file that states no resolution gets 72 dots per inch, not the decoder's default.
    BitmapShape noPhys;
    noPhys.SetPrivateImage(true, true);
    ASSERT_TRUE(noPhys.LoadImageData(imagefix::withoutPngChunk(imagefix::encode(picture(11811), "PNG"), "pHYs"),
                                     false));
    EXPECT_NEAR(noPhys.width, 300.0f / 2834.0f * 1000.0f, 1e-2f);

    // The EXIF resolution of a JPEG wins over the file's own density.
    BitmapShape jpeg;
    const QByteArray tiff = imagefix::resolutionTiff(false, 3, 11811, 100, 11811, 100);
    ASSERT_TRUE(jpeg.LoadImageData(imagefix::jpegWithExif(picture(2834), tiff), false));
    EXPECT_NEAR(jpeg.width, 25.4f, 1e-2f);

    BitmapShape empty;
    EXPECT_FALSE(empty.SetImage(QImage(), false, false));
    EXPECT_FALSE(empty.LoadImageData("not an image", false));
    EXPECT_TRUE(empty.sourceImage.isNull());
}

TEST_F(BitmapShapeTest, MirrorsForTheDevice)
{
    const QImage image = imagefix::grey(4, 3, [](int x, int y) { return y * 10 + x; });
    struct Case {
        bool mirrorX, mirrorY;
        int firstPixel; // source pixel (0, 0) after mirroring
    } cases[] = {{false, false, 0}, {true, false, 3}, {false, true, 20}, {true, true, 23}};
    for (const Case& c : cases) {
        setDeviceMirror(c.mirrorX, c.mirrorY);
        BitmapShape shape;
        ASSERT_TRUE(shape.SetImage(image, true, false));
        EXPECT_EQ(shape.sourceImage.constScanLine(0)[0], c.firstPixel) << c.mirrorX << c.mirrorY;
    }
    setDeviceMirror(false, false);
    BitmapShape unmirrored;
    ASSERT_TRUE(unmirrored.SetImage(image, false, false));
    EXPECT_EQ(unmirrored.sourceImage.constScanLine(0)[0], 0);
}

TEST_F(BitmapShapeTest, GreyFormsOfLoadedImages)
{
    QImage colour(2, 1, QImage::Format_ARGB32);
    colour.setPixel(0, 0, qRgba(200, 100, 50, 128));
    colour.setPixel(1, 0, qRgba(0, 0, 255, 255));
    BitmapShape withAlpha;
    ASSERT_TRUE(withAlpha.SetImage(colour, false, false));
    ASSERT_EQ(withAlpha.sourceImage.format(), QImage::Format_ARGB32);
    const QRgb p = withAlpha.sourceImage.pixel(1, 0);
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));
    EXPECT_EQ(qAlpha(withAlpha.sourceImage.pixel(0, 0)), 128);

    QImage deep(2, 1, QImage::Format_RGBA64);
    deep.fill(QColor(10, 20, 30, 51));
    BitmapShape deepAlpha;
    ASSERT_TRUE(deepAlpha.SetImage(deep, false, false));
    ASSERT_EQ(deepAlpha.sourceImage.format(), QImage::Format_RGBA64);
    EXPECT_EQ(deepAlpha.sourceImage.pixelColor(0, 0).rgba64().alpha(), 51 * 257);

    QImage deepOpaque(2, 1, QImage::Format_RGBX64);
    deepOpaque.fill(Qt::gray);
    BitmapShape grey16;
    ASSERT_TRUE(grey16.SetImage(deepOpaque, false, false));
    EXPECT_EQ(grey16.sourceImage.format(), QImage::Format_Grayscale16);
    EXPECT_TRUE(grey16.IsSixteenBit());

    BitmapShape kept;
    ASSERT_TRUE(kept.SetImage(colour, false, true));
    EXPECT_EQ(kept.sourceImage.pixel(0, 0), colour.pixel(0, 0));
}

TEST_F(BitmapShapeTest, KeepsFileBytesOnlyWhenNotMirrored)
{
    const QByteArray png = imagefix::encode(picture(11811), "PNG");
    BitmapShape plain, mirrored;
    ASSERT_TRUE(plain.LoadImageData(png, false));
    ASSERT_TRUE(mirrored.LoadImageData(png, true));
    EXPECT_TRUE(plain.hasFileData);
    EXPECT_EQ(plain.fileData, png);
    EXPECT_FALSE(mirrored.hasFileData);
    EXPECT_TRUE(mirrored.fileData.isEmpty());
}

// A bitmap made from pixels has no encoding until the first save makes one
// (PNG) and keeps it: every later save writes those same bytes.
TEST_F(BitmapShapeTest, TheFirstSaveKeepsItsEncodingForEveryLaterOne)
{
    BitmapShape shape;
    ASSERT_TRUE(shape.SetImage(picture(11811), false, false));
    ASSERT_FALSE(shape.hasFileData);
    ProjectDocument document;
    const auto written = [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        document.WriteShapes(buffer, {&shape});
        return buffer.data();
    };
    const QByteArray first = written();
    ASSERT_TRUE(shape.hasFileData);
    EXPECT_FALSE(QImage::fromData(shape.fileData, "PNG").isNull());
    EXPECT_TRUE(first.contains(shape.fileData.toBase64()));
    EXPECT_EQ(written(), first);

    shape.setEncodedImage(QByteArray());
    EXPECT_FALSE(shape.hasFileData) << "empty bytes are no encoding";
    shape.setEncodedImage("kept bytes");
    EXPECT_TRUE(shape.hasFileData);
    EXPECT_TRUE(written().contains(QByteArray("kept bytes").toBase64()));
}

TEST_F(BitmapShapeTest, LoadsRegularFilesFoundBesideTheProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString imagePath = dir.filePath("logo.png");
    ASSERT_TRUE(picture(11811).save(imagePath));
    imagefix::CurrentDocument doc(dir.filePath("job.cvp"));
    QStringList shown;
    setCriticalMessageHandler([&](const QString& title, const QString& text) { shown << title + "|" + text; });

    BitmapShape moved;
    ASSERT_TRUE(moved.LoadFile("/gone/folder/logo.png"));
    EXPECT_EQ(moved.fileName, imagePath);
    EXPECT_NEAR(moved.width, 25.4f, 1e-3f);
    EXPECT_FALSE(moved.hasFileData);

    BitmapShape missing;
    EXPECT_FALSE(missing.LoadFile("/gone/folder/other.png"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Image not found|The image file '/gone/folder/other.png' could not be found");

    // A pipe or a folder named like an image is refused, not read.
    const QString fifo = dir.filePath("pipe.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    BitmapShape notAFile;
    EXPECT_FALSE(notAFile.LoadFile(fifo));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    EXPECT_FALSE(notAFile.LoadFile(dir.filePath("folder.png")));
    EXPECT_EQ(shown.size(), 3);
}

TEST_F(BitmapShapeTest, EqualImagesShareOneCacheEntry)
{
    imagefix::CurrentDocument doc;
    const QImage image = imagefix::grey(20, 10, rowIndex);
    auto a = std::make_unique<BitmapShape>();
    auto b = std::make_unique<BitmapShape>();
    ASSERT_TRUE(a->SetImage(image, false, false));
    ASSERT_TRUE(b->SetImage(image.copy(), false, false));
    const QString hash = a->sourceHash;
    ASSERT_FALSE(hash.isEmpty());
    EXPECT_EQ(b->sourceHash, hash);
    EXPECT_EQ(doc.cache.size(), 1);
    EXPECT_EQ(doc.cache.useCount(hash), 2);
    EXPECT_EQ(a->sourceImage.cacheKey(), b->sourceImage.cacheKey());

    std::unique_ptr<Shape> clone(a->Clone());
    EXPECT_EQ(doc.cache.useCount(hash), 3);
    auto* copy = static_cast<BitmapShape*>(clone.get());
    EXPECT_EQ(copy->sourceHash, hash);

    // A new image gives the old one back.
    ASSERT_TRUE(b->SetImage(imagefix::grey(20, 10, [](int, int) { return 7; }), false, false));
    EXPECT_EQ(doc.cache.useCount(hash), 2);
    EXPECT_EQ(doc.cache.size(), 2);

    // Releases go to the cache the image came from, whichever document is current.
    {
        imagefix::CurrentDocument other;
        a.reset();
        EXPECT_EQ(doc.cache.useCount(hash), 1);
        EXPECT_EQ(other.cache.size(), 0);
    }
    clone.reset();
    EXPECT_FALSE(doc.cache.contains(hash));

    BitmapShape fromCache;
    EXPECT_FALSE(fromCache.LoadFromCache(hash));
    EXPECT_TRUE(fromCache.sourceImage.isNull());
    EXPECT_TRUE(fromCache.LoadFromCache(b->sourceHash));
    EXPECT_EQ(doc.cache.useCount(b->sourceHash), 2);
}

TEST_F(BitmapShapeTest, PrivateImagesStayOutOfTheCache)
{
    imagefix::CurrentDocument doc;
    BitmapShape shape;
    shape.SetPrivateImage(true, false);
    ASSERT_TRUE(shape.SetImage(imagefix::grey(8, 8, rowIndex), false, false));
    EXPECT_TRUE(shape.sourceHash.isEmpty());
    EXPECT_EQ(doc.cache.size(), 0);
    std::unique_ptr<Shape> clone(shape.Clone());
    EXPECT_EQ(doc.cache.size(), 0);
    shape.ShareSourceImage();
    EXPECT_EQ(doc.cache.useCount(shape.sourceHash), 1);

    // With sharing switched off new shapes keep their images, clones too.
    setImageSharingEnabled(false);
    BitmapShape unshared;
    ASSERT_TRUE(unshared.SetImage(imagefix::grey(8, 8, rowIndex), false, false));
    std::unique_ptr<Shape> unsharedClone(unshared.Clone());
    setImageSharingEnabled(true);
    EXPECT_TRUE(unshared.privateImage);
    EXPECT_TRUE(static_cast<BitmapShape*>(unsharedClone.get())->sourceHash.isEmpty());
    EXPECT_EQ(doc.cache.size(), 1);
}

TEST_F(BitmapShapeTest, EqualImageAtAnotherResolutionKeepsItsSize)
{
    imagefix::CurrentDocument doc;
    BitmapShape first, second;
    ASSERT_TRUE(first.SetImage(picture(11811), false, false));
    ASSERT_TRUE(second.SetImage(picture(2834), false, false));
    EXPECT_EQ(second.sourceImage.cacheKey(), first.sourceImage.cacheKey());
    EXPECT_NEAR(second.Bounds().w, 300.0f / 2834.0f * 1000.0f, 0.05f);
}

TEST_F(BitmapShapeTest, PropertyRowsScaleAndMarkStale)
{
    BitmapShape shape;
    const struct {
        int row;
        float value;
        float BitmapShape::*field;
        float stored;
    } rows[] = {{BitmapShape::GammaRow, 1.5f, &BitmapShape::gamma, 1.5f},
                {BitmapShape::ContrastRow, 50.0f, &BitmapShape::contrast, 0.5f},
                {BitmapShape::BrightnessRow, -20.0f, &BitmapShape::brightness, -0.2f},
                {BitmapShape::EnhanceAmountRow, 250.0f, &BitmapShape::enhanceAmount, 2.5f}};
    for (const auto& r : rows) {
        shape.adjustStale = shape.blurStale = shape.previewsStale = false;
        ASSERT_TRUE(shape.SetPropertyFloat(r.row, r.value));
        EXPECT_FLOAT_EQ(shape.*r.field, r.stored);
        float back = 0.0f;
        ASSERT_TRUE(shape.GetPropertyFloat(r.row, back));
        EXPECT_FLOAT_EQ(back, r.value);
        EXPECT_TRUE(shape.adjustStale && shape.blurStale && shape.previewsStale);
    }
    shape.lastBrightness = 0.0f;
    ASSERT_TRUE(shape.SetPropertyInt(BitmapShape::EnhanceRadiusRow, 4));
    EXPECT_EQ(shape.lastBrightness, -1.0f);
    int radius = 0;
    ASSERT_TRUE(shape.GetPropertyInt(BitmapShape::EnhanceRadiusRow, radius));
    EXPECT_EQ(radius, 4);
    EXPECT_FALSE(shape.SetPropertyFloat(9, 1.0f));
    ShapePropertyInfo info;
    ASSERT_TRUE(shape.PropertyInfo(BitmapShape::EnhanceAmountRow, info));
    EXPECT_EQ(info.name, "Enhance Amount");
    EXPECT_EQ(info.maximum.toFloat(), 1500.0f);
    EXPECT_EQ(info.step.toFloat(), 25.0f);
    ASSERT_TRUE(shape.PropertyInfo(1, info)); // a base row
    EXPECT_EQ(info.name, "Power Scale");
    EXPECT_FALSE(shape.PropertyInfo(9, info));
    ASSERT_TRUE(shape.SetPropertyFloat(1, 50.0f));
    EXPECT_FLOAT_EQ(shape.powerScale, 0.5f);
    EXPECT_FALSE(shape.SetPropertyFloat(BitmapShape::GammaRow, qQNaN()));
    EXPECT_FALSE(shape.SetPropertyInt(BitmapShape::GammaRow, 1));
}

TEST_F(BitmapShapeTest, HitTestSnapAndOutputBounds)
{
    BitmapShape shape;
    ASSERT_TRUE(shape.SetImage(imagefix::grey(100, 50, rowIndex), false, false)); // 35.28 x 17.64 mm at 72 dpi
    shape.SetTransform(XForm(Point2(0.0f, 0.0f)));
    const float hw = shape.halfWidth, hh = shape.halfHeight;
    Shape* hit = nullptr;
    EXPECT_TRUE(shape.HitTest({hw, 0.0f}, 0.0f, &hit, false)); // on the edge is inside
    EXPECT_EQ(hit, &shape);
    hit = nullptr;
    EXPECT_TRUE(shape.HitTest({hw + 0.5f, 0.0f}, 1.0f, &hit, false)); // near the edge
    EXPECT_EQ(hit, &shape);
    EXPECT_FALSE(shape.HitTest({hw + 2.0f, 0.0f}, 1.0f, &hit, false));

    QList<SnapPoint> snaps;
    shape.FindSnap({hw - 0.1f, hh - 0.1f}, 1.0f, snaps, 0);
    ASSERT_EQ(snaps.size(), 1);
    EXPECT_EQ(snaps[0].kind, SnapPoint::Vertex);
    snaps.clear();
    shape.FindSnap({0.2f, hh + 0.1f}, 1.0f, snaps, 0);
    ASSERT_EQ(snaps.size(), 1); // on the top edge, no corner near
    EXPECT_EQ(snaps[0].kind, SnapPoint::Nearest);
    EXPECT_NEAR(snaps[0].y, hh, 1e-4f);
    snaps.clear();
    shape.FindSnap({0.2f, 0.1f}, 1.0f, snaps, 0);
    ASSERT_EQ(snaps.size(), 1);
    EXPECT_EQ(snaps[0].kind, SnapPoint::Centre);
    snaps.clear();
    shape.FindSnap({0.2f, 0.1f}, 1.0f, snaps, SnapPoint::NoCentre);
    EXPECT_TRUE(snaps.isEmpty());

    CutSetting layer;
    shape.cutSetting = &layer;
    Rect2 acc;
    bool started = false;
    shape.AddOutputBounds(XForm(), acc, started, false, false);
    EXPECT_TRUE(started);
    EXPECT_NEAR(acc.w, 2 * hw, 1e-4f);

    // A cropped image gives its crop outline's bounds, even off an output layer.
    CutSetting hidden;
    hidden.doOutput = false;
    auto crop = pathfix::polyline(pathfix::square(1.0f, 2.0f, 3.0f), true);
    crop->cutSetting = &hidden;
    shape.cropShape = crop.get();
    started = false;
    shape.AddOutputBounds(XForm(), acc, started, false, false);
    EXPECT_EQ(acc, Rect2(1.0f, 2.0f, 3.0f, 3.0f));
    shape.ClearCrop();
    EXPECT_EQ(shape.cropShape, nullptr);
    EXPECT_TRUE(shape.maskStale);
}

TEST_F(BitmapShapeTest, ReplaceImageFitsTheOldBounds)
{
    BitmapShape shape;
    ASSERT_TRUE(shape.SetImage(imagefix::grey(100, 100, rowIndex), false, false));
    const float oldW = shape.Bounds().w;
    shape.hasFileData = true;
    ASSERT_TRUE(shape.ReplaceImage(imagefix::grey(200, 100, rowIndex), {1.0f, 1.0f}, true, false, true, false));
    EXPECT_NEAR(shape.Bounds().w, oldW, 1e-3f); // the wider image fills the old width
    EXPECT_NEAR(shape.Bounds().h, oldW / 2.0f, 1e-3f);
    EXPECT_FALSE(shape.hasFileData);
    EXPECT_FALSE(shape.ReplaceImage(QImage(), {1.0f, 1.0f}, false, false, false, false));
}

TEST_F(BitmapShapeTest, DecodesOnlyTheImportedBitmapFormats)
{
    // The toolkit's plug-ins would also take icons, animations and bare pixel
    // maps, guessing from the content; some spend seconds on crafted bytes.
    const QImage image = imagefix::grey(6, 4, [](int x, int y) { return x * 40 + y; });
    for (const char* format : {"PNG", "BMP", "JPG", "TIFF", "WEBP"}) {
        BitmapShape shape;
        EXPECT_TRUE(shape.LoadImageData(imagefix::encode(image, format), false)) << format;
    }
    for (const char* format : {"PPM", "PGM", "XPM", "XBM", "ICO"}) {
        const QByteArray bytes = imagefix::encode(image, format);
        ASSERT_FALSE(QImage::fromData(bytes).isNull()) << format; // the toolkit would read it
        BitmapShape shape;
        EXPECT_FALSE(shape.LoadImageData(bytes, false)) << format;
    }
}

TEST_F(BitmapShapeTest, RefusesImagesWithASideBeyondTheLimit)
{
    // The toolkit's smooth scaling of the previews crashes or runs for minutes
    // on sides of some hundred thousand pixels, whatever their memory.
    for (const auto& [width, loads] : {std::pair{maxImageSide, true}, std::pair{maxImageSide + 1, false}}) {
        const QImage line = imagefix::grey(width, 1, [](int x, int) { return x & 0xff; });
        BitmapShape shape;
        EXPECT_EQ(shape.LoadImageData(imagefix::encode(line, "PNG"), false), loads) << width;
        EXPECT_EQ(shape.LoadImageData(imagefix::encode(line.transformed(QTransform().rotate(90)), "BMP"), false),
                  loads)
            << width;
    }
}
