#include "cameras/VisionDevice.h"
#include "modes/ModeList.h"

#include "ScriptedVisionWorker.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

constexpr int retireWaitMs = 20000;

// A device whose source goes while its worker has not answered its start:
// what waited ends, the worker is handed back, and its late answers change nothing.
TEST(VisionDeviceRetire, ARetiredWorkerEndsWhatWaitedAndItsLateAnswersAreIgnored)
{
    QThread thread;
    thread.start();
    auto* worker = new ScriptedVisionWorker;
    worker->modes().addMode(0, QSize(64, 48), "TEST", 30, true);
    std::atomic<bool> workerGone{false};
    QObject::connect(worker, &QObject::destroyed, [&] { workerGone = true; });
    auto device = std::make_shared<VisionDevice>(worker, &thread);

    bool started = false;
    device->start([&](ModeList*) { started = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->calls().contains("start"); }, retireWaitMs));
    bool stopped = false;
    device->stop([&] { stopped = true; }); // waits for the start's answer
    QSignalSpy states(device.get(), &VisionDevice::stateChanged);

    EXPECT_EQ(device->retireWorker(), worker);
    EXPECT_EQ(device->retireWorker(), nullptr) << "handed back once";
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(started);
    EXPECT_EQ(device->state(), VisionDevice::State::Idle);
    ASSERT_EQ(states.count(), 1);
    EXPECT_EQ(states.at(0).at(0).toInt(), int(VisionDevice::State::Idle));

    // An answer on its way when the worker was retired reaches no one.
    worker->answerStarted();
    QTest::qWait(50);
    EXPECT_FALSE(started);
    EXPECT_EQ(device->state(), VisionDevice::State::Idle);
    EXPECT_FALSE(device->modes());

    bool finished = false;
    const auto streamer = device->streamMode(0, 30, 0, 0, 0, nullptr, [&] { finished = true; });
    EXPECT_EQ(streamer->deviceMode, -1) << "no modes without a worker";
    device->start([&](ModeList*) { started = true; });
    QTest::qWait(50);
    EXPECT_FALSE(started);

    QMetaObject::invokeMethod(worker, "destroy", Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return workerGone.load(); }, retireWaitMs));
    device.reset();
    thread.quit();
    thread.wait();
}

} // namespace
