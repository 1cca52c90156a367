#include "player/StreamPlayer.h"

#include "device/UserDevice.h"
#include "device/UserDeviceCameraAlignment.h"
#include "service/CameraCap.h"
#include "streams/CalibratedStream.h"

#include "FakeVisionDeviceSource.h"
#include "GlobalStateFixture.h"
#include "PlayerWatch.h"
#include "Screenshots.h"
#include "ScriptedVisionWorker.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QTest>

using namespace Vision;

namespace {

const QColor gridColour(200, 40, 160);

VisionFrame pictureFrame(const QImage& picture, bool placeholder)
{
    if (placeholder) {
        auto data = std::make_shared<VisionFrameData>(picture);
        data->placeholder = true;
        return data;
    }
    return std::make_shared<VisionFrameData>(picture.size(), [picture](const VisionFrameData&) { return picture; });
}

// Camera pixels to millimetres: half a millimetre a pixel, y up; the image
// centre lands at (260, 180) mm. A head camera's tile of 100 x 60 mm.
std::shared_ptr<UserDeviceCameraAlignment> headAlignment()
{
    auto record = std::make_shared<UserDeviceCameraAlignment>();
    record->json.insert("ImageProjection", QJsonArray{0.5, 0, 0, 0, -0.5, 0, 100, 300, 1});
    record->json.insert("ImageDPM", 2000);
    record->json.insert("ImageSizeX", 640);
    record->json.insert("ImageSizeY", 480);
    record->json.insert("TileGridX", 100);
    record->json.insert("TileGridY", 60);
    record->valid = true;
    return record;
}

QImage stripes()
{
    QImage picture(640, 480, QImage::Format_RGB888);
    QPainter painter(&picture);
    for (int x = 0; x < 640; x += 80)
        painter.fillRect(x, 0, 80, 480, QColor(30 * (x / 80), 120, 250 - 30 * (x / 80)));
    return picture;
}

// A 600 x 400 mm device and a connected scripted camera, overlay scale 0.25:
// canvases of 610 x 410 at 1 px/mm, grid lines every 10 px from 15.
class PlayerGridPreview : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        device.Width = 600;
        device.Height = 400;
        appStartupRecord().device = &device;
        service.setStreamAppearanceSource([] {
            StreamAppearance look;
            look.themeColour = gridColour;
            return look;
        });
        service.setUsbSourceFactory([](UsbCapture) { return new FakeVisionDeviceSource("WinRT"); });
        service.Init();
        auto* source = static_cast<FakeVisionDeviceSource*>(service.platformSource());
        source->plugIn("usb-head", "Head")->setClock([this] { return now; });
        worker = source->worker("usb-head");
        worker->modes().addMode(0, QSize(8, 8), "NV12", 30, true);
        worker->setAnswersStart(true);
        worker->setAnswersStop(true);
    }
    void TearDown() override
    {
        appStartupRecord().device = nullptr;
        GlobalStateFixture::TearDown();
    }
    bool connect(StreamPlayer& player)
    {
        player.setCamera(usbRecord("usb-head"));
        player.requestSourceChange(usbTarget("usb-head"));
        if (!QTest::qWaitFor([&] { return worker->calls().contains("startMode 0"); }, playerWaitMs))
            return false;
        now += 100;
        worker->sendFrame(0, 1);
        return QTest::qWaitFor([&] { return player.state() == ConnectionState::Connected; }, playerWaitMs);
    }

    UserDevice device;
    CameraCap service;
    ScriptedVisionWorker* worker = nullptr;
    qint64 now = 1000000;
};

template <typename Picture>
std::optional<Picture> await(StreamPlayer& player, const VisionFrame& frame)
{
    std::optional<Picture> result;
    if constexpr (std::is_same_v<Picture, QPixmap>)
        player.alignWithGridAsync(frame, [&](QPixmap p) { result = p; });
    else
        player.alignLumaWithGridAsync(frame, [&](QImage p) { result = p; });
    (void)QTest::qWaitFor([&] { return result.has_value(); }, playerWaitMs); // the caller checks result
    return result;
}

int channelDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

} // namespace

TEST_F(PlayerGridPreview, DrawsTheGridAndTheTileAreaOverAlignedFrames)
{
    StreamPlayer player(service, nullptr);
    ASSERT_TRUE(connect(player));
    player.setOverlayScale(0.25);
    player.setAlignment(headAlignment(), 2);
    ASSERT_TRUE(player.overlayGrid());

    const VisionFrame frame = pictureFrame(stripes(), false);
    const QImage plain = player.stream()->align(frame);
    ASSERT_EQ(plain.size(), QSize(610, 410));
    const std::optional<QPixmap> preview = await<QPixmap>(player, frame);
    ASSERT_TRUE(preview);
    const QImage shown = preview->toImage();
    ASSERT_EQ(shown.size(), QSize(610, 410));
    // On grid lines (y 15, x 245), away from the tile: the grid colour.
    for (const QPoint onLine : {QPoint(240, 15), QPoint(245, 100), QPoint(100, 395)})
        EXPECT_EQ(channelDistance(shown.pixelColor(onLine), gridColour), 0) << onLine.x() << "," << onLine.y();
    // Between the lines: the aligned picture.
    EXPECT_EQ(shown.pixelColor(100, 100), plain.pixelColor(100, 100));
    // The tile: 100 x 60 px around the image centre (264.5, 224.5), filled at alpha 40.
    const QPointF centre = *player.stream()->imageCentreOnCanvas();
    EXPECT_NEAR(centre.x(), 264.5, 1e-9);
    EXPECT_NEAR(centre.y(), 224.5, 1e-9);
    const QColor under = plain.pixelColor(270, 230);
    const QColor fill(50, 130, 220);
    const auto blend = [](int base, int over, double alpha) { return int(std::lround(base + (over - base) * alpha)); };
    const QColor expected(blend(under.red(), fill.red(), 40 / 255.0), blend(under.green(), fill.green(), 40 / 255.0),
                          blend(under.blue(), fill.blue(), 40 / 255.0));
    EXPECT_LE(channelDistance(shown.pixelColor(270, 230), expected), 2);
    EXPECT_EQ(shown.pixelColor(270, 300), plain.pixelColor(270, 300)); // below the tile
    // Its dashed outline on the top edge (y 194.5): some pixels nearly the outline colour, some gaps.
    int dashes = 0;
    for (int x = 220; x < 310; ++x)
        dashes += channelDistance(shown.pixelColor(x, 195), fill) < 60 ? 1 : 0;
    EXPECT_GT(dashes, 10);
    EXPECT_LT(dashes, 80);

    QLabel label;
    label.setPixmap(*preview);
    label.resize(preview->size());
    EXPECT_TRUE(saveScreenshot(label, "camera-grid-preview"));

    // The luminance form: premultiplied 32-bit with the grid, no tile.
    const std::optional<QImage> luma = await<QImage>(player, frame);
    ASSERT_TRUE(luma);
    EXPECT_EQ(luma->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(luma->size(), QSize(610, 410));
    EXPECT_EQ(channelDistance(luma->pixelColor(240, 15), gridColour), 0);
    const QColor grey = luma->pixelColor(270, 230);
    EXPECT_EQ(grey.red(), grey.blue());

    // Placeholders get neither grid nor tile; nor do frames without a valid alignment.
    const QImage status = stripes();
    const std::optional<QPixmap> placeholder = await<QPixmap>(player, pictureFrame(status, true));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->toImage().convertToFormat(QImage::Format_RGB888), status);
    auto invalid = headAlignment();
    invalid->valid = false;
    player.setAlignment(invalid, 2);
    const std::optional<QPixmap> unaligned = await<QPixmap>(player, frame);
    ASSERT_TRUE(unaligned);
    EXPECT_EQ(unaligned->size(), QSize(640, 480));
}

TEST_F(PlayerGridPreview, WithoutAStreamNothingIsCalled)
{
    StreamPlayer player(service, nullptr);
    bool called = false;
    player.alignWithGridAsync(pictureFrame(stripes(), false), [&](QPixmap) { called = true; });
    player.previewImageAsync(pictureFrame(stripes(), false), {}, [&](QImage) { called = true; });
    QTest::qWait(50);
    EXPECT_FALSE(called);
}

TEST_F(PlayerGridPreview, FrameWithoutAPictureIsAnsweredWithANullPixmap)
{
    StreamPlayer player(service, nullptr);
    ASSERT_TRUE(connect(player));
    // A frame that fails to decode: its picture and its luminance come out null.
    const VisionFrame broken =
        std::make_shared<VisionFrameData>(QSize(640, 480), [](const VisionFrameData&) { return QImage(); });
    const std::optional<QPixmap> answer = await<QPixmap>(player, broken);
    ASSERT_TRUE(answer) << "a caller waiting for its one job hears that it is over";
    EXPECT_TRUE(answer->isNull());
    const std::optional<QImage> lumaAnswer = await<QImage>(player, broken);
    ASSERT_TRUE(lumaAnswer) << "the luminance form answers too";
    EXPECT_TRUE(lumaAnswer->isNull());
}
