#include "workers/RTVisionWorker.h"

#include "cameras/VisionMetaTypes.h"

#include "FakeCaptureBackend.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A worker on the test thread over a fake camera; its protected slots are
// invoked by name, as its device does.
struct WorkerRig {
    explicit WorkerRig(const FakeCaptureBackend::Camera& camera)
    {
        registerVisionMetaTypes();
        backend->addCamera(camera);
        worker = std::make_unique<RTVisionWorker>(api, QMap<QString, QVariant>{{"id", camera.id}, {"name", camera.name}});
    }
    void invoke(const char* slot) { QMetaObject::invokeMethod(worker.get(), slot, Qt::DirectConnection); }

    std::shared_ptr<FakeCaptureBackend> backend = std::make_shared<FakeCaptureBackend>();
    std::shared_ptr<RTVisionAPI> api = std::make_shared<RTVisionAPI>(backend);
    std::unique_ptr<RTVisionWorker> worker;
};

FakeCaptureBackend::Camera twoSizeCamera()
{
    FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera("cam", "Overhead");
    camera.formats = {{"NV12", {{QSize(64, 48), {{1, 60}}}, {QSize(128, 96), {{1, 60}, {1, 30}}}}}};
    return camera;
}

int timesLogged(const MessageCapture& messages, const QString& text)
{
    return int(messages.messages().filter(text).size());
}

} // namespace

TEST(RTVisionWorker, StartPublishesTheModesByArea)
{
    WorkerRig rig(twoSizeCamera());
    QSignalSpy started(rig.worker.get(), &VisionWorker::started);
    rig.invoke("start");
    ASSERT_EQ(started.count(), 1);
    const ModeList& modes = rig.worker->modeList();
    ASSERT_EQ(modes.count(), 2);
    EXPECT_EQ(modes.at(0)->size, QSize(128, 96));
    EXPECT_EQ(modes.at(1)->size, QSize(64, 48));
}

// The worker's state table, one case after the other on one worker.
TEST(RTVisionWorker, FollowsItsStateTable)
{
    MessageCapture messages;
    WorkerRig rig(twoSizeCamera());
    QSignalSpy finished(rig.worker.get(), &VisionWorker::finished);
    rig.invoke("start");

    rig.invoke("stop");
    EXPECT_EQ(finished.count(), 1) << "stop while idle finishes at once";

    rig.worker->startMode(1);
    EXPECT_EQ(rig.worker->state(), RTVisionWorker::State::Started);
    EXPECT_EQ(rig.worker->activeMode(), 1);
    EXPECT_EQ(timesLogged(messages, "VISION_WINRT: cached 16 VDC properties for mode 1"), 1);
    EXPECT_EQ(rig.worker->modeSettings(1).size(), 16);

    rig.worker->startMode(2);
    EXPECT_EQ(timesLogged(messages, "VISION_WINRT: starting camera stream 2  - already started"), 1)
        << messages.messages().join('\n').toStdString();
    EXPECT_EQ(rig.worker->activeMode(), 1) << "the running mode stays";
    EXPECT_TRUE(rig.api->RT_isStreaming("cam", 1));

    rig.worker->stopMode(2);
    EXPECT_TRUE(rig.api->RT_isStreaming("cam", 1)) << "stopMode of another mode changes nothing";

    rig.worker->stopMode(1);
    EXPECT_EQ(timesLogged(messages, "VISION_WINRT: stopped camera stream 1"), 1);
    EXPECT_EQ(finished.count(), 1) << "stopping the mode does not finish the worker";
    EXPECT_EQ(rig.worker->state(), RTVisionWorker::State::Idle);
    EXPECT_TRUE(rig.worker->modeSettings(1).isEmpty());

    rig.worker->startMode(0);
    rig.invoke("stop");
    EXPECT_EQ(timesLogged(messages, "VISION_WINRT: finished camera stream 0"), 1);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_FALSE(rig.api->RT_isStreaming("cam", 0));
    EXPECT_EQ(rig.worker->activeMode(), -1);
}

TEST(RTVisionWorker, SettingsTravelOnlyWhileAModeRuns)
{
    WorkerRig rig(twoSizeCamera());
    QSignalSpy settings(rig.worker.get(), &VisionWorker::cameraSettings);
    rig.worker->requestSettings();
    EXPECT_EQ(settings.count(), 0) << "no mode active, no signal";
    rig.worker->startMode(0);
    rig.worker->requestSettings();
    ASSERT_EQ(settings.count(), 1);
    EXPECT_EQ(settings.front().front().value<VisionCameraSettings>().size(), 16);
    rig.worker->stopMode(0);
}

// Two frames held: the third is dropped and its buffer freed at once; one
// accepted lets the next through.
TEST(RTVisionWorker, AThirdFrameInFlightIsDropped)
{
    WorkerRig rig(FakeCaptureBackend::camera("cam", "Overhead", "YUY2", QSize(32, 16), 120));
    QList<VisionFrame> held;
    QObject::connect(rig.worker.get(), &VisionWorker::frameReady,
                     [&held](int, const VisionFrame& frame) { held.append(frame); });
    rig.worker->startMode(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.worker->droppedFrames() >= 3; }, 5000));
    EXPECT_EQ(held.size(), 2);
    EXPECT_EQ(rig.worker->outstandingFrames(), 2);
    const auto counts = rig.backend->counts();
    EXPECT_GE(counts.freed, 3) << "each dropped frame's buffer went back";
    EXPECT_LE(counts.made - counts.freed, 3) << "two held, at most one on its way";

    void* token = held.front()->acceptToken;
    held.removeFirst();
    rig.worker->accepted(token);
    EXPECT_EQ(rig.worker->outstandingFrames(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&held] { return held.size() == 2; }, 2000)) << "the next frame is delivered";
    rig.worker->stopMode(0);
    held.clear();
    rig.worker.reset(); // frames still queued to it give their buffers back
    const auto after = rig.backend->counts();
    EXPECT_EQ(after.made, after.freed);
}

// A kept picture owns its pixels: the fake fills the released buffer again
// with later frames, and the picture stays as it was.
TEST(RTVisionWorker, AKeptPictureOutlivesItsBuffer)
{
    WorkerRig rig(FakeCaptureBackend::camera("cam", "Overhead", "L8", QSize(16, 8), 120));
    rig.backend->setFrameMaker([](const CaptureMode& mode, quint32 number) {
        return QByteArray(mode.size.width() * mode.size.height(), char(number % 250));
    });
    QImage kept;
    int first = -1;
    int frames = 0;
    QObject::connect(rig.worker.get(), &VisionWorker::frameReady,
                     [&](int, const VisionFrame& frame) {
                         ++frames;
                         if (kept.isNull()) {
                             kept = frame.toImage();
                             first = qGray(kept.pixel(3, 3));
                         }
                         rig.worker->accepted(frame->acceptToken);
                     });
    rig.worker->startMode(0);
    ASSERT_TRUE(QTest::qWaitFor([&frames] { return frames >= 10; }, 5000)) << "every buffer filled again";
    rig.worker->stopMode(0);
    ASSERT_EQ(kept.size(), QSize(16, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(qGray(kept.pixel(x, y)), first);
    rig.worker.reset();
    const auto counts = rig.backend->counts();
    EXPECT_EQ(counts.made, counts.freed);
    EXPECT_EQ(counts.freedAfterUnmap, 0);
}

TEST(RTVisionWorker, AFailedStartLeavesNothingRunning)
{
    MessageCapture messages;
    FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera("cam", "Overhead");
    camera.refuseStart = true;
    WorkerRig rig(camera);
    QSignalSpy finished(rig.worker.get(), &VisionWorker::finished);
    rig.worker->startMode(0);
    EXPECT_EQ(timesLogged(messages, "VISION_WINRT: stream start  failed"), 1);
    EXPECT_EQ(timesLogged(messages, "VISION_WINRT: cached 0 VDC properties for mode 0"), 1);
    rig.invoke("stop");
    EXPECT_EQ(timesLogged(messages, "VISION_WINRT: could not find stop stream  cam 0"), 1);
    EXPECT_EQ(finished.count(), 1);
}
