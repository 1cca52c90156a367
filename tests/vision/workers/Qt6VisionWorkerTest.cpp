#include "modes/ModeList.h"
#include "workers/Qt6VisionWorker.h"

#include "NumberedFrames.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <opencv2/imgproc.hpp>

#include <numeric>
#include <vector>

namespace {
constexpr QSize builtFrameSize(320, 240);

// The numbered picture as a toolkit video frame of the pixel format given,
// written plane by plane at the frame's own line lengths.
QVideoFrame numberedVideoFrame(int number, QVideoFrameFormat::PixelFormat format)
{
    const cv::Mat bgr = numberedColourMat(number, builtFrameSize, 4);
    QVideoFrame frame(QVideoFrameFormat(builtFrameSize, format));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const int w = builtFrameSize.width();
    const int h = builtFrameSize.height();
    if (format == QVideoFrameFormat::Format_BGRA8888) {
        for (int y = 0; y < h; ++y)
            std::copy_n(bgr.ptr<uchar>(y), w * 4, frame.bits(0) + y * frame.bytesPerLine(0));
    } else {
        cv::Mat i420; // h rows of Y, then U and V at a quarter each
        cv::cvtColor(bgr, i420, cv::COLOR_BGRA2YUV_I420);
        const uchar* source = i420.ptr<uchar>(0);
        for (int y = 0; y < h; ++y)
            std::copy_n(source + y * w, w, frame.bits(0) + y * frame.bytesPerLine(0));
        for (int plane = 1; plane <= 2; ++plane) {
            const uchar* chroma = source + w * h + (plane - 1) * (w / 2) * (h / 2);
            for (int y = 0; y < h / 2; ++y)
                std::copy_n(chroma + y * (w / 2), w / 2, frame.bits(plane) + y * frame.bytesPerLine(plane));
        }
    }
    frame.unmap();
    return frame;
}

// A worker fed by a video sink of the test's own, as the camera's sink feeds it.
struct SinkRig {
    Qt6VisionWorker worker{QCameraDevice()};
    QVideoSink sink;
    std::vector<VisionFrame> held;

    SinkRig()
    {
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, &worker, &Qt6VisionWorker::frameChanged);
        QObject::connect(&worker, &VisionWorker::frameReady, &worker,
                         [this](int, const VisionFrame& frame) { held.push_back(frame); });
    }
    void send(int number, QVideoFrameFormat::PixelFormat format = QVideoFrameFormat::Format_YUV420P)
    {
        sink.setVideoFrame(numberedVideoFrame(number, format));
    }
    void acceptOldest()
    {
        worker.accepted(held.front()->acceptToken);
        held.erase(held.begin());
    }
};
} // namespace

TEST(Qt6VisionWorkerTest, PixelFormatNamesFollowTheToolkitNumbers)
{
    const std::vector<std::pair<int, QString>> cases = {
        {0, "Invalid"}, {4, "BGRA8888"}, {5, "BGRA8888_Premultiplied"}, {13, "YUV420P"}, {17, "YUYV"},
        {18, "NV12"},   {24, "Y8"},      {29, "JPEG"},  {31, "YUV420P10"}, {32, "none"}, {-1, "none"}};
    for (const auto& [number, name] : cases)
        EXPECT_EQ(Qt6VisionWorker::pixelFormatName(number), name) << number;
    EXPECT_EQ(Qt6VisionWorker::pixelFormatName(int(QVideoFrameFormat::Format_NV12)), "NV12");
    EXPECT_EQ(Qt6VisionWorker::pixelFormatName(int(QVideoFrameFormat::Format_Jpeg)), "JPEG");
}

TEST(Qt6VisionWorkerTest, PublishedModesFollowTheFormatRules)
{
    const QList<Qt6VisionWorker::Format> formats = {
        {0, QSize(640, 480), "YUYV", 30, false},
        {1, QSize(640, 480), "YUYV", 15, true},
        {2, QSize(1920, 1080), "BGRA8888_Premultiplied", 30, false},
        {3, QSize(1280, 720), "JPEG", 60, false},
        {4, QSize(320, 240), "NV12", 30, false},
    };
    ModeList list;
    list.addMode(9, QSize(10, 10), "OLD", 1, false);
    Qt6VisionWorker::publishModes(list, formats);

    struct Expected {
        QString name;
        QList<float> rates;
    };
    const std::vector<Expected> expected = {
        {"1280x720 JPEG", {60}}, {"640x480 YUYV", {30, 15}}, {"320x240 NV12", {30}}};
    ASSERT_EQ(list.count(), int(expected.size()));
    for (int i = 0; i < list.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.at(i)->name, expected[size_t(i)].name);
        EXPECT_EQ(list.at(i)->rates, expected[size_t(i)].rates);
        EXPECT_EQ(list.at(i)->position, i);
    }
    const ModeEntry* yuyv = list.find("640x480 YUYV");
    EXPECT_EQ(yuyv->rateMode.value(30), 0);
    EXPECT_EQ(yuyv->rateMode.value(15), 1);
    EXPECT_EQ(list.currentEntry(), yuyv);
    EXPECT_EQ(list.find("1920x1080 BGRA8888_Premultiplied"), nullptr);
}

TEST(Qt6VisionWorkerTest, DecodedFramesBecomePicturesInOrder)
{
    for (const auto format : {QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::Format_BGRA8888}) {
        SCOPED_TRACE(int(format));
        SinkRig rig;
        std::vector<int> numbers;
        for (int number = 1; number <= 20; ++number) {
            rig.send(number, format);
            ASSERT_EQ(rig.held.size(), 1u) << "frame " << number;
            const QImage picture = rig.held.front().toImage();
            EXPECT_EQ(picture.size(), builtFrameSize);
            numbers.push_back(pictureNumber(picture));
            rig.acceptOldest();
        }
        std::vector<int> expected(20);
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(numbers, expected);
        EXPECT_EQ(rig.worker.droppedFrames(), 0);
        EXPECT_EQ(rig.worker.outstandingFrames(), 0);
    }
}

TEST(Qt6VisionWorkerTest, AThirdFrameInFlightIsDroppedUntilOneIsAccepted)
{
    SinkRig rig;
    rig.send(1);
    rig.send(2);
    rig.send(3);
    ASSERT_EQ(rig.held.size(), 2u);
    EXPECT_EQ(rig.worker.droppedFrames(), 1);
    EXPECT_EQ(rig.worker.outstandingFrames(), 2);

    rig.acceptOldest();
    EXPECT_EQ(rig.worker.outstandingFrames(), 1);
    rig.send(4);
    ASSERT_EQ(rig.held.size(), 2u);
    EXPECT_EQ(pictureNumber(rig.held[0].toImage()), 2);
    EXPECT_EQ(pictureNumber(rig.held[1].toImage()), 4);
    EXPECT_EQ(rig.worker.droppedFrames(), 1);
}

TEST(Qt6VisionWorkerTest, StopFinishesAtOnceWithFramesHeld)
{
    SinkRig rig;
    int finished = 0;
    QObject::connect(&rig.worker, &VisionWorker::finished, [&finished] { ++finished; });
    ModeList* published = nullptr;
    QObject::connect(&rig.worker, &VisionWorker::started, [&published](ModeList* modes) { published = modes; });
    ASSERT_TRUE(QMetaObject::invokeMethod(&rig.worker, "start", Qt::DirectConnection));
    EXPECT_EQ(published, &rig.worker.modeList());
    EXPECT_EQ(published->count(), 0); // the null camera input has no formats
    rig.send(1);
    rig.send(2);
    ASSERT_EQ(rig.worker.outstandingFrames(), 2);

    ASSERT_TRUE(QMetaObject::invokeMethod(&rig.worker, "stop", Qt::DirectConnection));
    EXPECT_EQ(finished, 1);
    // The held frames still read as they did.
    EXPECT_EQ(pictureNumber(rig.held[0].toImage()), 1);
    EXPECT_EQ(pictureNumber(rig.held[1].toImage()), 2);
}

// Frames that stop coming report the stream lost after the stall wait; the
// next frame reports it live.
TEST(Qt6VisionWorkerTest, FramesThatStopComingReportTheStreamLost)
{
    SinkRig rig;
    QList<int> health;
    QObject::connect(&rig.worker, &VisionWorker::healthChanged, [&health](int h) { health.append(h); });
    rig.send(1);
    rig.acceptOldest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return health.contains(int(StreamHealth::Lost)); }, 20000));
    EXPECT_EQ(health, QList<int>{int(StreamHealth::Lost)});
    rig.send(2);
    EXPECT_EQ(health, (QList<int>{int(StreamHealth::Lost), int(StreamHealth::Live)}));
    ASSERT_EQ(rig.held.size(), 1u);
    EXPECT_EQ(pictureNumber(rig.held.front().toImage()), 2);
}

TEST(Qt6VisionWorkerTest, SettingsNeedACamera)
{
    SinkRig rig;
    int emitted = 0;
    QObject::connect(&rig.worker, &VisionWorker::cameraSettings, [&emitted](const VisionCameraSettings&) {
        ++emitted;
    });
    rig.worker.requestSettings();
    rig.worker.updateSettings({{"focus", {{"auto", true}, {"value", 0.3}}}});
    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(rig.worker.activeMode(), -1);
    EXPECT_TRUE(rig.worker.modeSettings(0).isEmpty());
}
