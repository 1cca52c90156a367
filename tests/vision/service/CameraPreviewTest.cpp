#include "service/CameraCap.h"

#include "cameras/VisionDevice.h"
#include "modes/ModeList.h"
#include "sources/HTTPVisionDeviceSource.h"

#include "FakeMjpegCamera.h"
#include "FakeVisionDeviceSource.h"
#include "Screenshots.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

constexpr int previewWaitMs = 20000;
constexpr int previewQuietMs = 500; // several frames at 15 per second

// A network camera of 640 x 480 at 15 frames per second, running, and a
// label of 200 x 100 shown on the offscreen screen.
class CameraPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeMjpegCamera::Stream stream;
        stream.size = QSize(640, 480);
        stream.frameIntervalMs = 66;
        camera.setStream("/video", stream);
        service.setUsbSourceFactory([](UsbCapture) { return new FakeVisionDeviceSource; });
        service.Init();
        device = service.networkSource()->CreateHTTPCamera("HTTP:bench", "Bench", camera.url("/video"), "JPG", 15,
                                                           20, nullptr);
        label = new QLabel;
        label->resize(200, 100);
        label->show();
    }

    void TearDown() override
    {
        if (streamer)
            streamer->stop();
        delete label;
        // The preview queue ends before the sources, as in the service's own end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return queue.isIdle(); }, previewWaitMs));
        service.Shutdown();
    }

    bool startAndWait()
    {
        device->start({});
        return QTest::qWaitFor([&] { return device->state() == VisionDevice::State::Running; }, previewWaitMs);
    }

    void preview(int mode = 0)
    {
        streamer = service.Preview(device, mode, 15, 0, label, 0, &queue, cancel);
    }

    bool pixmapShown() const { return label && !label->pixmap().isNull(); }

    // Processes events until a preview job is running (the queue is busy).
    bool untilAJobRuns()
    {
        QElapsedTimer timer;
        timer.start();
        while (queue.isIdle() && timer.elapsed() < previewWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return !queue.isIdle();
    }

    FakeMjpegCamera camera;
    CameraCap service;
    std::shared_ptr<VisionDevice> device;
    QLabel* label = nullptr;
    TaskQueue queue;
    Cancellable cancel;
    std::shared_ptr<VisionStreamer> streamer;
};

TEST_F(CameraPreviewTest, ShowsTheModeAndScaledPicturesThatFitTheLabel)
{
    ASSERT_TRUE(startAndWait());
    ASSERT_EQ(device->modes()->count(), 1);
    preview();
    EXPECT_EQ(label->toolTip(), "640x480 JPG 15fps");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixmapShown(); }, previewWaitMs));
    const QSize shown = label->pixmap().size();
    EXPECT_LE(shown.width(), 200);
    EXPECT_LE(shown.height(), 100);
    EXPECT_EQ(shown, QSize(133, 100)) << "the picture's aspect ratio is kept";
    EXPECT_EQ(label->minimumSize(), QSize(1, 1));
    // Keeps on updating.
    const qint64 first = label->pixmap().cacheKey();
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->pixmap().cacheKey() != first; }, previewWaitMs));
    EXPECT_TRUE(saveScreenshot(*label, "camera-preview"));
}

TEST_F(CameraPreviewTest, ALabelLargerThanThePictureGetsThePictureAtItsOwnSize)
{
    label->resize(1000, 900);
    ASSERT_TRUE(startAndWait());
    preview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixmapShown(); }, previewWaitMs));
    EXPECT_EQ(label->pixmap().size(), QSize(640, 480));
}

TEST_F(CameraPreviewTest, AnInvalidModeGivesASubscriptionWhoseCallbacksNeverRun)
{
    ASSERT_TRUE(startAndWait());
    for (const int mode : {-1, 1, 7}) {
        SCOPED_TRACE(mode);
        label->setToolTip("before");
        preview(mode);
        EXPECT_EQ(label->toolTip(), "Invalid Mode");
        ASSERT_TRUE(streamer);
        EXPECT_EQ(streamer->deviceMode, -1);
        EXPECT_FALSE(streamer->onFrame);
        EXPECT_FALSE(streamer->onFinished);
    }
    QTest::qWait(previewQuietMs);
    EXPECT_FALSE(pixmapShown());
    EXPECT_TRUE(queue.isIdle());
}

TEST_F(CameraPreviewTest, CancellingStopsTheUpdatesAtOnceAlsoWithAJobRunning)
{
    ASSERT_TRUE(startAndWait());
    preview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixmapShown(); }, previewWaitMs));
    ASSERT_TRUE(untilAJobRuns());
    cancel.cancel();
    const qint64 last = label->pixmap().cacheKey();
    QTest::qWait(previewQuietMs);
    EXPECT_EQ(label->pixmap().cacheKey(), last);
    EXPECT_EQ(label->toolTip(), "640x480 JPG 15fps");
    // A cancelled preview's end leaves the label as it is, too.
    device->stop({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->state() == VisionDevice::State::Idle; }, previewWaitMs));
    EXPECT_EQ(label->pixmap().cacheKey(), last);
}

TEST_F(CameraPreviewTest, ALabelDestroyedDuringAJobGetsNothing)
{
    ASSERT_TRUE(startAndWait());
    preview();
    ASSERT_TRUE(untilAJobRuns());
    delete label;
    label = nullptr;
    QTest::qWait(previewQuietMs); // jobs finish and further frames come
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue.isIdle(); }, previewWaitMs));
    streamer->stop(); // the end of a preview whose label is gone
}

TEST_F(CameraPreviewTest, TheEndOfTheStreamClearsTheToolTipAndThePicture)
{
    ASSERT_TRUE(startAndWait());
    preview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixmapShown(); }, previewWaitMs));
    device->stop({});
    EXPECT_TRUE(label->toolTip().isEmpty());
    EXPECT_FALSE(pixmapShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->state() == VisionDevice::State::Idle; }, previewWaitMs));
    QTest::qWait(previewQuietMs / 5); // a job that was running when the stream ended
    EXPECT_TRUE(queue.isIdle());
}

TEST_F(CameraPreviewTest, StartPreviewStartsTheDeviceAndPreviewsInTheFirstLabelOfPageOne)
{
    QStackedWidget stack;
    stack.addWidget(new QLabel("page 0"));
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    auto* shown = new QLabel;
    innerLayout->addWidget(shown);
    layout->addWidget(inner);
    stack.addWidget(page);
    stack.resize(320, 240);
    stack.show();

    std::shared_ptr<VisionStreamer> received;
    service.StartPreview(device, 0, 15, 0, &stack, &queue, cancel,
                         [&](std::shared_ptr<VisionStreamer> subscription) { received = std::move(subscription); });
    EXPECT_EQ(stack.currentIndex(), 0) << "nothing before the device has started";
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(received); }, previewWaitMs));
    EXPECT_EQ(stack.currentIndex(), 1);
    EXPECT_EQ(shown->toolTip(), "640x480 JPG 15fps");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown->pixmap().isNull(); }, previewWaitMs));
    received->stop();
    EXPECT_TRUE(shown->pixmap().isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue.isIdle(); }, previewWaitMs));

    bool called = false;
    service.StartPreview(nullptr, 0, 15, 0, &stack, &queue, cancel, [&](auto) { called = true; });
    EXPECT_FALSE(called);
}

} // namespace
