#include "sources/HTTPVisionDeviceSource.h"

#include "cameras/VisionDevice.h"
#include "modes/ModeList.h"

#include "FakeMjpegCamera.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

constexpr int sourceWaitMs = 20000;

// A network source with one camera of the fake MJPEG camera, and the
// destruction of device and worker observed from outside.
class HTTPVisionDeviceSourceTest : public ::testing::Test
{
protected:
    void SetUp() override { camera.setStream("/video", FakeMjpegCamera::Stream{}); }

    std::shared_ptr<VisionDevice> create(const QString& id = QStringLiteral("HTTP:left"),
                                         const QString& name = QStringLiteral("Left camera"))
    {
        return source->CreateHTTPCamera(id, name, camera.url("/video"), "JPG", 15, 20, nullptr);
    }

    void watch(const std::shared_ptr<VisionDevice>& device)
    {
        QObject::connect(device.get(), &QObject::destroyed, [this] { deviceGone = true; });
        QObject::connect(device->worker(), &QObject::destroyed, [this] { workerGone = true; });
    }

    static bool startAndWait(VisionDevice& device)
    {
        device.start({});
        return QTest::qWaitFor([&] { return device.state() == VisionDevice::State::Running; }, sourceWaitMs);
    }

    FakeMjpegCamera camera;
    std::unique_ptr<HTTPVisionDeviceSource> source = std::make_unique<HTTPVisionDeviceSource>();
    std::atomic<bool> deviceGone{false};
    std::atomic<bool> workerGone{false}; // set in the capture thread
};

TEST_F(HTTPVisionDeviceSourceTest, ASecondCreationOfAnIdGivesItsDeviceAndRevivesAnUnavailableWorker)
{
    QSignalSpy lists(source.get(), &VisionDeviceSource::deviceList);
    const auto device = create();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->id(), "HTTP:left");
    EXPECT_EQ(device->name(), "Left camera");
    ASSERT_EQ(lists.count(), 1);
    EXPECT_EQ(lists.at(0).at(1).toStringList(), QStringList{"Left camera"});
    EXPECT_EQ(lists.at(0).at(2).toInt(), -1);

    // Another name and address for the same id change nothing.
    EXPECT_EQ(source->CreateHTTPCamera("HTTP:left", "Other", "http://127.0.0.1:1/", "JPG", 5, 1, nullptr), device);
    EXPECT_EQ(device->name(), "Left camera");
    EXPECT_EQ(lists.count(), 1) << "an available camera is not published again";

    auto* worker = static_cast<HTTPVisionWorker*>(device->worker());
    worker->setAvailable(false);
    QSignalSpy available(device.get(), &VisionDevice::availableChanged);
    EXPECT_EQ(create(), device);
    EXPECT_TRUE(worker->isAvailable());
    ASSERT_EQ(available.count(), 1);
    EXPECT_TRUE(available.at(0).at(0).toBool());
    EXPECT_EQ(lists.count(), 2);
    EXPECT_EQ(source->FindDevice("HTTP:left"), device);
    EXPECT_FALSE(source->FindDevice("http:left")) << "the network source's lookup is exact";
    EXPECT_EQ(source->sourceName(), "HTTP");
}

TEST_F(HTTPVisionDeviceSourceTest, DestroyingARunningCameraStopsItThenDeviceAndWorkerGo)
{
    auto device = create();
    create("HTTP:right", "Right camera");
    watch(device);
    ASSERT_TRUE(startAndWait(*device));
    QSignalSpy lists(source.get(), &VisionDeviceSource::deviceList);
    QSignalSpy states(device.get(), &VisionDevice::stateChanged);

    source->DestroyCamera(device);
    EXPECT_FALSE(source->FindDevice("HTTP:left"));
    ASSERT_EQ(lists.count(), 1);
    EXPECT_EQ(lists.at(0).at(1).toStringList(), QStringList{"Right camera"});
    EXPECT_EQ(device->state(), VisionDevice::State::Stopping);
    device.reset(); // the source keeps it until the stop has finished
    EXPECT_FALSE(deviceGone);
    EXPECT_TRUE(QTest::qWaitFor([&] { return deviceGone && workerGone; }, sourceWaitMs));
    ASSERT_GE(states.count(), 2);
    EXPECT_EQ(states.last().at(0).toInt(), int(VisionDevice::State::Idle));
}

// The source's end: workers destroyed in the capture thread, then the thread
// ends; a device still held elsewhere is left idle, without worker.
TEST_F(HTTPVisionDeviceSourceTest, TheSourceEndsItsCaptureThreadAfterItsWorkersEvenWithACameraRunning)
{
    auto device = create();
    watch(device);
    ASSERT_TRUE(startAndWait(*device));
    bool streamEnded = false;
    const auto streamer = device->streamMode(0, 15, 0, 0, 0, nullptr, [&] { streamEnded = true; });
    QPointer<QThread> thread = source->captureThread();
    bool threadFinished = false;
    QObject::connect(thread, &QThread::finished, thread, [&] { threadFinished = true; }, Qt::DirectConnection);
    bool stopped = false;
    device->stop([&] { stopped = true; }); // a stop that waits for the worker

    source.reset();
    EXPECT_TRUE(workerGone) << "the worker went in its thread before the thread ended";
    EXPECT_TRUE(threadFinished);
    EXPECT_TRUE(thread.isNull());
    EXPECT_TRUE(streamEnded);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(device->state(), VisionDevice::State::Idle);
    EXPECT_EQ(device->worker(), nullptr);
    bool startedAgain = false;
    device->start([&](ModeList*) { startedAgain = true; });
    QTest::qWait(50);
    EXPECT_FALSE(startedAgain);
    EXPECT_FALSE(deviceGone);
    device.reset();
    EXPECT_TRUE(deviceGone);
}

TEST_F(HTTPVisionDeviceSourceTest, ACameraNeverStartedGoesWithItsSource)
{
    auto device = create();
    watch(device);
    device.reset();
    source.reset();
    EXPECT_TRUE(workerGone);
    EXPECT_TRUE(deviceGone);
}

} // namespace
