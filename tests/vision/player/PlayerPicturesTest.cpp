#include "player/OverlayGridGeometry.h"
#include "player/StreamPlayer.h"

#include "service/CameraCap.h"

#include "PlayerWatch.h"
#include "Screenshots.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>

using namespace Vision;

namespace {

// The rows and columns holding light pixels.
QRect lightArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 128)
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace

TEST(PlayerPictures, PlaceholdersAreWhiteTextCentredOnBlack)
{
    for (const QString& text : {QString("Connecting..."), QString("Disconnected"), QString("Disconnecting..."),
                                QString("Waiting for device...")}) {
        const QPixmap pixmap = StreamPlayer::makePlaceholderPixmap(text, QSize(256, 256), 1.0);
        ASSERT_EQ(pixmap.size(), QSize(256, 256));
        const QImage image = pixmap.toImage();
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
        const QRect area = lightArea(image);
        ASSERT_FALSE(area.isEmpty()) << text.toStdString();
        EXPECT_GE(area.height(), 18) << "a 28 px font at least";
        EXPECT_GT(area.left(), 0) << text.toStdString() << ": the whole text fits";
        EXPECT_LT(area.right(), 255) << text.toStdString();
        EXPECT_NEAR(area.center().x(), 128, 8) << text.toStdString();
        EXPECT_NEAR(area.center().y(), 128, 10) << text.toStdString();
        QLabel label;
        label.setPixmap(pixmap);
        label.resize(pixmap.size());
        QString name = text.toLower();
        name.remove('.').replace(' ', '-');
        EXPECT_TRUE(saveScreenshot(label, "camera-placeholder-" + name));
    }
    // Too small a size falls back to 256 x 128; the ratio scales the pixels.
    EXPECT_EQ(StreamPlayer::makePlaceholderPixmap("x", QSize(1, 1), 1.0).size(), QSize(256, 128));
    const QPixmap sharp = StreamPlayer::makePlaceholderPixmap("x", QSize(100, 50), 2.0);
    EXPECT_EQ(sharp.size(), QSize(200, 100));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);
}

TEST(PlayerPictures, EveryStateWithoutALivePictureSendsItsPlaceholder)
{
    CameraCap service;
    StreamPlayer player(service, nullptr);
    player.setCamera(usbRecord());
    PlayerWatch watch(player);
    player.requestSourceChange(usbTarget("usb-absent"));
    player.requestDisconnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == ConnectionState::Disconnected; }, 5000));
    EXPECT_EQ(watch.placeholders, (QStringList{"Waiting for device...", "Disconnecting...", "Disconnected"}));
    for (const QSize& size : watch.placeholderSizes)
        EXPECT_EQ(size, QSize(256, 256));
    EXPECT_TRUE(watch.transitionsAnnounced()) << watch.events.join(", ").toStdString();
}

TEST(PlayerPictures, TheGridKeepsItsMarginAndSpacing)
{
    const OverlayGridGeometry grid{600, 400, 10.0, 20, 2400};
    QImage image(2400, 1600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    grid.paintGrid(image, Qt::red);
    // Margin 20 px, a line every 40 px (10 mm at 4 px/mm).
    EXPECT_EQ(image.pixelColor(1000, 60), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(60, 1000), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(1000, 80), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10, 60), QColor(Qt::white)) << "nothing in the margin";
    EXPECT_EQ(image.pixelColor(1000, 1595), QColor(Qt::white));

    QImage untouched(100, 100, QImage::Format_ARGB32);
    untouched.fill(Qt::white);
    OverlayGridGeometry{0, 400}.paintGrid(untouched, Qt::red);
    EXPECT_EQ(lightArea(untouched), QRect(0, 0, 100, 100)) << "no bed, no grid";
    QImage tiny(2, 2, QImage::Format_ARGB32);
    tiny.fill(Qt::white);
    OverlayGridGeometry{600, 400}.paintGrid(tiny, Qt::red);
    EXPECT_EQ(lightArea(tiny), QRect(0, 0, 2, 2)) << "no room inside the margin";
}

TEST(PlayerPictures, TheTileAreaIsCentredAtFourPixelsPerMillimetre)
{
    const OverlayGridGeometry grid{600, 400};
    QPixmap pixmap(400, 400);
    pixmap.fill(Qt::white);
    grid.paintTileGrid(pixmap, QPointF(200, 200), QSizeF(10, 10), 1.0);
    const QImage image = pixmap.toImage();
    EXPECT_NE(image.pixelColor(200, 200), QColor(Qt::white)) << "filled";
    EXPECT_EQ(image.pixelColor(240, 200), QColor(Qt::white)) << "40 px wide: ends at 220";
    EXPECT_NE(image.pixelColor(180, 200), QColor(Qt::white)) << "the outline";
    QPixmap none(400, 400);
    none.fill(Qt::white);
    grid.paintTileGrid(none, QPointF(200, 200), QSizeF(0, 10), 1.0);
    EXPECT_EQ(none.toImage().pixelColor(200, 200), QColor(Qt::white));
}
