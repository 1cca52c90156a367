#include "cameras/VisionDevice.h"
#include "modes/ModeList.h"

#include "MessageCapture.h"
#include "ScriptedVisionWorker.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

constexpr int deviceWaitMs = 20000;

// A device on a scripted worker in a capture thread, with its clock in the
// test's hands. Frames are handed to the device as its worker's queued
// signal would (on the test's thread).
class VisionDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        thread.start();
        worker = new ScriptedVisionWorker;
        worker->modes().addMode(0, QSize(64, 48), "TEST", 30, true);
        QObject::connect(worker, &QObject::destroyed, [this] { workerGone = true; });
        device = std::make_shared<VisionDevice>(worker, &thread);
        device->setClock([this] { return clockMs; });
    }

    void TearDown() override
    {
        if (device) {
            worker->setAnswersStop(true);
            device->stop({});
            worker->answerFinished(); // ends a start that waits for its answer
            ASSERT_TRUE(QTest::qWaitFor([&] { return device->state() == VisionDevice::State::Idle; }, deviceWaitMs));
            device.reset();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return workerGone.load(); }, deviceWaitMs));
        thread.quit();
        thread.wait();
    }

    void startRunning()
    {
        worker->setAnswersStart(true);
        device->start({});
        ASSERT_TRUE(QTest::qWaitFor([&] { return device->state() == VisionDevice::State::Running; }, deviceWaitMs));
    }

    bool workerWasAsked(const QString& call, int times = 1)
    {
        return QTest::qWaitFor([&] { return worker->calls().count(call) >= times; }, deviceWaitMs);
    }

    // A frame of device mode 0 at time ms, carrying number as its grey level.
    void frameAt(qint64 ms, int number, int mode = 0)
    {
        clockMs = ms;
        QImage picture(4, 4, QImage::Format_Grayscale8);
        picture.fill(number);
        QMetaObject::invokeMethod(device.get(), "workerFrameReady", Qt::DirectConnection, Q_ARG(int, mode),
                                  Q_ARG(VisionFrame, std::make_shared<VisionFrameData>(picture)));
    }

    static int numberOf(const VisionFrame& frame) { return qGray(frame.toImage().pixel(0, 0)); }

    QThread thread;
    ScriptedVisionWorker* worker = nullptr;
    std::shared_ptr<VisionDevice> device;
    qint64 clockMs = 1000;
    std::atomic<bool> workerGone = false;
};

} // namespace

TEST_F(VisionDeviceTest, EachSubscriptionGetsFramesAtItsOwnRate)
{
    startRunning();
    QList<int> everyFrame;
    QList<qint64> limitedTimes;
    auto all = device->Stream(0, 0, 0, 0, [&](VisionFrame f) { everyFrame.append(numberOf(f)); }, {});
    auto five = device->Stream(0, 0, 0, 5, [&](VisionFrame) { limitedTimes.append(clockMs); }, {});
    EXPECT_EQ(five->intervalMs, 200);
    for (int i = 0; i < 30; ++i)
        frameAt(1000 + 1 + i * 33, i);
    EXPECT_EQ(everyFrame.size(), 30);
    for (int i = 0; i < everyFrame.size(); ++i)
        EXPECT_EQ(everyFrame[i], i);
    ASSERT_GE(limitedTimes.size(), 4);
    for (int i = 1; i < limitedTimes.size(); ++i)
        EXPECT_GE(limitedTimes[i] - limitedTimes[i - 1], 200) << i;
    ASSERT_TRUE(workerWasAsked("startMode 0"));
    EXPECT_EQ(worker->calls().count("startMode 0"), 1); // one mode request for both subscriptions
    all->stop();
    five->stop();
}

TEST_F(VisionDeviceTest, SkippedFramesThenACountEndTheSubscriptionByItself)
{
    startRunning();
    QList<int> delivered;
    int finished = 0;
    auto streamer =
        device->Stream(0, 2, 1, 0, [&](VisionFrame f) { delivered.append(numberOf(f)); }, [&] { ++finished; });
    for (int i = 1; i <= 5; ++i)
        frameAt(2000 + i, i);
    EXPECT_EQ(delivered, (QList<int>{3}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(streamer->finished, 1);
    streamer->stop();
    EXPECT_EQ(finished, 1);
}

TEST_F(VisionDeviceTest, TheLastSubscriberLeavingStopsItsModeNotTheDevice)
{
    startRunning();
    QSignalSpy streaming(device.get(), &VisionDevice::streamingChanged);
    int finishedA = 0;
    auto a = device->Stream(0, 0, 0, 0, {}, [&] { ++finishedA; });
    auto b = device->Stream(0, 0, 0, 0, {}, {});
    ASSERT_EQ(streaming.count(), 1);
    EXPECT_TRUE(streaming.at(0).at(0).toBool());
    a->stop();
    a->stop();
    EXPECT_EQ(finishedA, 1);
    EXPECT_EQ(streaming.count(), 1);
    b->stop();
    ASSERT_EQ(streaming.count(), 2);
    EXPECT_FALSE(streaming.at(1).at(0).toBool());
    EXPECT_TRUE(workerWasAsked("stopMode 0"));
    EXPECT_EQ(device->state(), VisionDevice::State::Running);
    frameAt(3000, 1); // no subscriber: handed straight back
    EXPECT_TRUE(workerWasAsked("accepted"));
}

TEST_F(VisionDeviceTest, ASubscriptionOnAnIdleDeviceEndsAtOnce)
{
    int finished = 0;
    auto streamer = device->Stream(0, 0, 0, 0, [](VisionFrame) {}, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(streamer->finished, 1);
    streamer->stop(); // never registered: nothing more happens
    EXPECT_EQ(finished, 1);
    auto empty = device->streamMode(0, 30, 0, 0, 0, {}, [&] { ++finished; });
    EXPECT_EQ(empty->deviceMode, -1); // no modes yet: an empty subscription, its callback dropped
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(worker->calls().contains("startMode 0"));
}

TEST_F(VisionDeviceTest, AStopWhileStartingIsCarriedOutAfterStarted)
{
    bool startCallback = false;
    device->start([&](ModeList*) { startCallback = true; });
    ASSERT_TRUE(workerWasAsked("start"));
    EXPECT_EQ(device->state(), VisionDevice::State::Starting);
    bool stopped = false;
    device->stop([&] { stopped = true; });
    ASSERT_TRUE(workerWasAsked("cancelStart"));
    EXPECT_EQ(device->state(), VisionDevice::State::Starting);
    // This worker cannot cancel: it reports its start, and the device stops it.
    worker->setAnswersStop(true);
    worker->answerStarted();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, deviceWaitMs));
    EXPECT_TRUE(worker->calls().contains("stop"));
    EXPECT_EQ(device->state(), VisionDevice::State::Idle);
    EXPECT_FALSE(startCallback); // the stop superseded the start that waited
}

TEST_F(VisionDeviceTest, AStartWhileTheWorkerFinishesStartsItAgain)
{
    startRunning();
    device->stop({});
    ASSERT_TRUE(workerWasAsked("stop"));
    EXPECT_EQ(device->state(), VisionDevice::State::Stopping);
    ModeList* modes = nullptr;
    device->start([&](ModeList* m) { modes = m; });
    worker->answerFinished();
    ASSERT_TRUE(workerWasAsked("start", 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modes != nullptr; }, deviceWaitMs));
    EXPECT_EQ(modes, &worker->modes());
    EXPECT_EQ(device->state(), VisionDevice::State::Running);
}

TEST_F(VisionDeviceTest, ASubscriptionStoppedAfterItsDeviceIsGoneOnlyEnds)
{
    startRunning();
    int finished = 0;
    auto streamer = device->Stream(0, 0, 0, 0, {}, [&] { ++finished; });
    device.reset(); // its holders let go while a subscription still runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return workerGone.load(); }, deviceWaitMs));
    streamer->stop();
    streamer->stop();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(streamer->finished, 1);
}

TEST_F(VisionDeviceTest, AnEntrySubscriptionTakesTheDeviceModeOfTheNearestRate)
{
    worker->modes().clear();
    worker->modes().addMode(3, QSize(640, 480), "MJPG", 10, false);
    worker->modes().addMode(4, QSize(640, 480), "MJPG", 20, false);
    startRunning();
    auto streamer = device->streamMode(0, 15, 0, 0, 0, {}, {});
    EXPECT_EQ(streamer->deviceMode, 3);
    EXPECT_TRUE(workerWasAsked("startMode 3"));
    EXPECT_EQ(device->streamMode(5, 15, 0, 0, 0, {}, {})->deviceMode, -1);
    streamer->stop();
}

TEST_F(VisionDeviceTest, SettingsAreAskedAndAppliedOnlyWhileRunning)
{
    bool answered = false;
    device->RequestSettings([&](VisionCameraSettings) { answered = true; });
    bool applied = false;
    device->applyCameraSettings({}, [&] { applied = true; });
    EXPECT_FALSE(applied);
    startRunning();
    VisionCameraSettings settings;
    device->RequestSettings([&](VisionCameraSettings s) { settings = s; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.isEmpty(); }, deviceWaitMs));
    EXPECT_EQ(settings["exposure"]["value"].toInt(), 5);
    EXPECT_FALSE(answered); // the request made while idle was dropped
    device->applyCameraSettings(settings, [&] { applied = true; });
    EXPECT_TRUE(applied);
}
