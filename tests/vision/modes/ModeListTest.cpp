#include "cameras/VisionMetaTypes.h"
#include "frames/VisionFrame.h"
#include "modes/ModeList.h"
#include "values/MatMetaType.h"
#include "values/VisionCameraSettings.h"

#include <gtest/gtest.h>

#include <QAssociativeIterable>
#include <QSequentialIterable>
#include <QTest>
#include <QThread>
#include <QVariant>

TEST(ModeList, AddingGathersRatesOfOneSizeAndFormatAndRefusesLongFormats)
{
    ModeList modes;
    EXPECT_EQ(modes.addMode(0, QSize(640, 480), "TOOLONG99", 30, false), nullptr);
    EXPECT_EQ(modes.count(), 0);
    ModeEntry* entry = modes.addMode(3, QSize(640, 480), "MJPG", 30, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(modes.addMode(4, QSize(640, 480), "MJPG", 15, true), entry);
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(entry->name, "640x480 MJPG");
    EXPECT_EQ(entry->rates, (QList<float>{30, 15}));
    EXPECT_EQ(entry->highestRate, 30);
    EXPECT_EQ(entry->deviceModeFor(15), 4);
    EXPECT_EQ(modes.currentEntry(), entry);
    EXPECT_EQ(modes.find("640x480 MJPG"), entry);
    modes.clear();
    EXPECT_EQ(modes.count(), 0);
    EXPECT_TRUE(modes.allRates().isEmpty());
    EXPECT_EQ(modes.currentEntry(), nullptr);
}

TEST(ModeList, TheNearestRateWinsAndTheFirstOfEquallyNearOnes)
{
    ModeList modes;
    modes.addMode(7, QSize(320, 240), "YUYV", 10, false);
    ModeEntry* entry = modes.addMode(8, QSize(320, 240), "YUYV", 20, false);
    float difference = -1;
    float chosen = -1;
    EXPECT_EQ(entry->deviceModeFor(15, &difference, &chosen), 7);
    EXPECT_EQ(difference, 5);
    EXPECT_EQ(chosen, 10);
    EXPECT_EQ(entry->deviceModeFor(19), 8);
    EXPECT_EQ(ModeEntry().deviceModeFor(15), -1);
}

TEST(ModeList, ModeInfosLeaveOutTinyRatesAndSortByAreaThenRate)
{
    ModeList modes;
    modes.addMode(0, QSize(320, 240), "YUYV", 30, false);
    modes.addMode(1, QSize(1280, 720), "MJPG", 15, false);
    modes.addMode(2, QSize(1280, 720), "MJPG", 0.005f, false);
    modes.addMode(3, QSize(1280, 720), "MJPG", 30, false);
    modes.addMode(4, QSize(640, 480), "MJPG", 60, false);
    const QList<ModeInfo> infos = modes.modeInfos();
    ASSERT_EQ(infos.size(), 4);
    const QList<std::pair<int, float>> order = {{1, 30}, {1, 15}, {2, 60}, {0, 30}};
    for (int i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].modeIndex, order[i].first) << i;
        EXPECT_EQ(infos[i].fps, order[i].second) << i;
        EXPECT_EQ(infos[i].resolution, modes.at(order[i].first)->size) << i;
        EXPECT_EQ(infos[i].format, modes.at(order[i].first)->format) << i;
    }
    const ModeInfo none;
    EXPECT_EQ(none.modeIndex, -1);
    EXPECT_FALSE(none.resolution.isValid());
    EXPECT_EQ(none.fps, 0);
}

TEST(ModeList, TheLargestModeTakesTheFirstOfEqualAreas)
{
    ModeList modes;
    EXPECT_EQ(modes.largestMode(), nullptr);
    ModeEntry* wide = modes.addMode(0, QSize(800, 600), "YUYV", 30, false);
    modes.addMode(1, QSize(600, 800), "MJPG", 30, false);
    ModeEntry* small = modes.addMode(2, QSize(320, 240), "NV12", 30, false);
    ModeEntry* tall = modes.addMode(3, QSize(480, 1000), "MJPG", 30, false); // same area as 800 x 600
    EXPECT_EQ(modes.largestMode(), wide);
    EXPECT_EQ(modes.largestMode(QString("MJPG")), modes.at(1));
    EXPECT_NE(modes.largestMode(QString("MJPG")), tall);
    EXPECT_EQ(modes.largestMode(QString("NV12")), small);
    EXPECT_EQ(modes.largestMode(QString("H264")), nullptr);
}

TEST(ModeList, SortingByAreaKeepsEqualAreasInOrderAndRenumbers)
{
    ModeList list;
    list.addMode(0, QSize(640, 480), "A", 30, false);
    list.addMode(1, QSize(480, 640), "B", 30, false);
    list.addMode(2, QSize(1280, 720), "C", 30, true);
    list.addMode(3, QSize(320, 240), "D", 30, false);
    list.sortByArea();
    const QStringList expected = {"1280x720 C", "640x480 A", "480x640 B", "320x240 D"};
    ASSERT_EQ(list.count(), expected.size());
    for (int i = 0; i < list.count(); ++i) {
        EXPECT_EQ(list.at(i)->name, expected[i]);
        EXPECT_EQ(list.at(i)->position, i);
    }
    EXPECT_EQ(list.currentEntry(), list.find("1280x720 C"));
}

TEST(VisionMetaTypes, TheNamesResolveToTheirTypesAndValuesCrossThreads)
{
    registerVisionMetaTypes();
    const std::pair<const char*, QMetaType> names[] = {
        {"ModeList", QMetaType::fromType<ModeList>()},
        {"ModeList&", QMetaType::fromType<ModeList>()},
        {"cv::Mat", QMetaType::fromType<cv::Mat>()},
        {"cv::Mat&", QMetaType::fromType<cv::Mat>()},
        {"VisionCameraSettings", QMetaType::fromType<VisionCameraSettings>()},
        {"VisionPlaneList", QMetaType::fromType<VisionPlaneList>()},
        {"VisionPlane", QMetaType::fromType<VisionPlane>()},
        {"VisionFrame", QMetaType::fromType<VisionFrame>()},
        {"ModeInfo", QMetaType::fromType<ModeInfo>()},
        {"QList<ModeInfo>", QMetaType::fromType<QList<ModeInfo>>()},
        {"QList<QString>", QMetaType::fromType<QList<QString>>()},
    };
    for (const auto& [name, type] : names) {
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;
        EXPECT_EQ(QMetaType::fromName(name).id(), type.id()) << name;
    }

    VisionCameraSettings settings;
    settings["exposure"] = {{"value", 12}, {"auto", false}};
    settings["focus"] = {{"value", 3}};
    const QVariant settingsVariant = QVariant::fromValue(settings);
    ASSERT_TRUE(settingsVariant.canConvert<QAssociativeIterable>());
    QStringList keys;
    const QAssociativeIterable association = settingsVariant.value<QAssociativeIterable>();
    for (auto it = association.begin(); it != association.end(); ++it)
        keys.append(it.key().toString());
    EXPECT_EQ(keys, (QStringList{"exposure", "focus"}));

    const QList<ModeInfo> infos = {{0, QSize(640, 480), 30, "MJPG"}, {1, QSize(320, 240), 15, "YUYV"}};
    const QVariant infosVariant = QVariant::fromValue(infos);
    ASSERT_TRUE(infosVariant.canConvert<QSequentialIterable>());
    const QSequentialIterable sequence = infosVariant.value<QSequentialIterable>();
    ASSERT_EQ(sequence.size(), 2);
    EXPECT_EQ(sequence.at(1).value<ModeInfo>().format, "YUYV");
}

namespace {
class FrameSender : public QObject
{
    Q_OBJECT
signals:
    void frame(VisionFrame frame);
};
} // namespace

TEST(VisionMetaTypes, AQueuedSignalCarriesAFrameAcrossThreads)
{
    registerVisionMetaTypes();
    QThread thread;
    FrameSender sender;
    sender.moveToThread(&thread);
    thread.start();
    QImage picture(4, 4, QImage::Format_Grayscale8);
    picture.fill(77);
    auto data = std::make_shared<VisionFrameData>(picture);
    VisionFrame received;
    QObject receiver;
    QObject::connect(&sender, &FrameSender::frame, &receiver, [&](VisionFrame f) { received = f; },
                     Qt::QueuedConnection);
    QMetaObject::invokeMethod(&sender, [&sender, data] { emit sender.frame(data); }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(received); }, 20000));
    EXPECT_EQ(received.get(), data.get());
    EXPECT_EQ(received.toImage().pixelColor(1, 1), QColor(77, 77, 77));
    thread.quit();
    thread.wait();
}

#include "ModeListTest.moc"
