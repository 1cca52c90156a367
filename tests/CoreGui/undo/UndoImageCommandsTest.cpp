#include "CoreGui/undo/UndoFixture.h"

#include "shapes/BitmapShape.h"
#include "shapes/EllipseShape.h"
#include "CoreGui/image/ImageFixtures.h"
#include "undo/UndoImageCrop.h"
#include "undo/UndoReplaceBitmap.h"

#include <QTemporaryDir>

namespace {

class UndoImageCommandsTest : public UndoFixture
{
protected:
    // 100 x 50 pixels at 254 dpi (10 per mm): 10 x 5 mm, centred at the origin.
    BitmapShape* image(int id)
    {
        auto* b = tagged(new BitmapShape, id, -1);
        b->cutSetting = layerSettingAt(1, true);
        QImage pixels = imagefix::grey(100, 50, [](int x, int y) { return (x + y) % 200; });
        pixels.setDotsPerMeterX(10000);
        pixels.setDotsPerMeterY(10000);
        b->SetImage(pixels, false, false);
        b->FitToImage();
        b->SetTransform(XForm());
        doc().AddShape(b, true);
        return b;
    }
    EllipseShape* circle(int id, const Point2& centre, float radius)
    {
        auto* e = tagged(new EllipseShape, id, 0);
        e->halfSize = {radius, radius};
        e->transform.translate(centre);
        e->invalidate();
        doc().AddShape(e, true);
        return e;
    }

    imagefix::CurrentDocument images;
};

TEST_F(UndoImageCommandsTest, CropAttachesTheSameShapeBack)
{
    BitmapShape* b = image(1);
    EllipseShape* crop = circle(2, {1.0f, 1.0f}, 2.0f);
    undoHistory().push(new UndoApplyCropToImage(&doc(), b, crop));
    EXPECT_EQ(b->cropShape, crop);
    EXPECT_EQ(doc().LinkedShape(b), crop);
    b->transform.translate({4.0f, 0.0f}); // moved with its crop since
    undoHistory().push(new UndoRemoveCropFromImage(&doc(), b, crop));
    EXPECT_EQ(b->cropShape, nullptr);
    EXPECT_EQ(doc().LinkedShape(crop), nullptr);
    undoHistory().undo();
    EXPECT_EQ(b->cropShape, crop);
    EXPECT_EQ(crop->attachedOwner, b);
    EXPECT_EQ(doc().LinkedShape(crop), b);
    undoHistory().undo();
    EXPECT_EQ(b->cropShape, nullptr);
    EXPECT_EQ(b->transform, XForm()) << "the transform from when the crop was applied";
}

TEST_F(UndoImageCommandsTest, FlattenKeepsTheCroppedPartWhereItWas)
{
    BitmapShape* b = image(1);
    EllipseShape* crop = circle(2, {-3.0f, 1.0f}, 1.0f); // 2 x 2 mm in the left half
    {
        UndoApplyCropToImage attach(&doc(), b, crop);
    }
    const DocumentSnapshot before = snap();
    undoHistory().push(new UndoFlattenImageCrop(&doc(), b));
    EXPECT_FALSE(doc().ContainsShape(crop));
    EXPECT_EQ(b->cropShape, nullptr);
    EXPECT_NEAR(b->width, 2.0f, 0.11f);
    EXPECT_NEAR(b->height, 2.0f, 0.11f);
    const Rect2& r = b->Bounds();
    EXPECT_NEAR(r.x + r.w * 0.5f, -3.0f, 0.06f);
    EXPECT_NEAR(r.y + r.h * 0.5f, 1.0f, 0.06f);
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(b->sourceImage.width(), 100);
    undoHistory().redo();
    EXPECT_FALSE(doc().ContainsShape(crop)) << "a fresh deletion on redo";
    EXPECT_NEAR(b->width, 2.0f, 0.11f);
}

TEST_F(UndoImageCommandsTest, ReplaceFitsAndRefreshKeepsTheScale)
{
    QImage square = imagefix::grey(20, 20, [](int x, int) { return x * 10; });
    square.setDotsPerMeterX(10000);
    square.setDotsPerMeterY(10000);
    const struct {
        bool replace, applyFit;
        float scale; // the new m11 and m22
        const char* name;
    } rows[] = {
        {false, false, 1.5f, "Refresh Image"},
        {true, false, 1.5f, "Replace Image"},
        {true, true, 3.75f, "Replace Image"}, // 2 mm into the old 7.5 mm height
    };
    for (const auto& row : rows) {
        BitmapShape* b = image(1);
        b->fileName = QStringLiteral("old.png");
        XForm t;
        t.scale(1.5f);
        b->SetTransform(t);
        const DocumentSnapshot before = snap();
        UndoReplaceBitmap command(b, square, QStringLiteral("new.png"), QStringLiteral("Image"), row.replace,
                                  row.applyFit);
        EXPECT_EQ(command.name(), QLatin1String(row.name));
        EXPECT_EQ(b->fileName, QStringLiteral("new.png"));
        EXPECT_EQ(b->sourceImage.width(), 20);
        EXPECT_FLOAT_EQ(b->transform.m11, row.scale) << row.name << row.applyFit;
        EXPECT_FLOAT_EQ(b->transform.m22, row.scale);
        command.undo();
        EXPECT_EQ(snap(), before) << row.name << row.applyFit;
    }
}

TEST_F(UndoImageCommandsTest, ReplacingFromAFileIsOneUndoStep)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(imagefix::grey(8, 4, [](int x, int) { return x * 30; }).save(good));
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG not really");
    file.close();
    // The toolkit decodes more than the program imports; an image in one of
    // those formats is refused like any undecodable file.
    const QString pixmapText = dir.filePath(QStringLiteral("icon.png"));
    ASSERT_TRUE(imagefix::grey(8, 4, [](int x, int) { return x * 30; }).save(pixmapText, "XPM"));

    BitmapShape* b = image(1);
    b->hasFileData = true;
    b->fileData = "bytes";
    for (const QString& bad : {broken, pixmapText, dir.filePath(QStringLiteral("missing.png")), dir.path()})
        EXPECT_FALSE(b->ReplaceImageFromFile(bad, true, false)) << bad.toStdString();
    EXPECT_FALSE(undoHistory().canUndo());
    EXPECT_EQ(b->sourceImage.width(), 100);

    ASSERT_TRUE(b->ReplaceImageFromFile(good, true, false));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Replace Image"));
    EXPECT_EQ(b->sourceImage.width(), 8);
    EXPECT_EQ(b->fileName, good);
    EXPECT_FALSE(b->hasFileData);
    undoHistory().undo();
    EXPECT_EQ(b->sourceImage.width(), 100);
}

} // namespace
