#include "player/StreamPlayer.h"

#include "cameras/VisionDevice.h"
#include "streams/CalibratedStream.h"
#include "streams/UvcStream.h"

#include "FakeVisionDeviceSource.h"
#include "MessageCapture.h"
#include "PlayerWatch.h"
#include "ScriptedVisionWorker.h"
#include "UsbCameraRig.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Vision;

namespace {


FakeCaptureBackend::Camera smallCamera(const QString& id)
{
    return FakeCaptureBackend::camera(id, id, "NV12", QSize(64, 48), 30);
}

bool waitForState(StreamPlayer& player, ConnectionState state)
{
    return QTest::qWaitFor([&] { return player.state() == state; }, playerWaitMs);
}

int countOf(const QStringList& lines, const QString& text)
{
    int n = 0;
    for (const QString& line : lines)
        n += line.contains(text) ? 1 : 0;
    return n;
}

// A player on its own rig with a USB camera record bound.
struct UsbPlayer {
    explicit UsbPlayer(const QList<FakeCaptureBackend::Camera>& cameras) : rig(cameras), player(rig.service, nullptr)
    {
        player.setCamera(usbRecord());
    }
    UsbCameraRig rig;
    StreamPlayer player;
};

// The fixture's camera connected, with a live frame in.
bool connectLive(UsbPlayer& fixture, PlayerWatch& watch)
{
    fixture.player.requestSourceChange(usbTarget("usb-front"));
    if (!waitForState(fixture.player, ConnectionState::Connected))
        return false;
    const int liveBefore = watch.live;
    return QTest::qWaitFor([&] { return watch.live > liveBefore; }, playerWaitMs) && !fixture.player.isStreamLost();
}

} // namespace

TEST(StreamPlayerStates, ConnectsServesOneFrameRequestAndReconnectsAfterUnplug)
{
    UsbPlayer fixture{{smallCamera("usb-front")}};
    ASSERT_TRUE(fixture.rig.listed);
    StreamPlayer& player = fixture.player;
    MessageCapture messages;
    PlayerWatch watch(player);

    player.requestSourceChange(usbTarget("usb-front"));
    EXPECT_EQ(watch.states, QList<int>{kConnecting});
    EXPECT_EQ(watch.placeholders, QStringList{"Connecting..."});
    ASSERT_TRUE(waitForState(player, ConnectionState::Connected));
    EXPECT_EQ(watch.mainEvents(), (QStringList{"state 2", "placeholder Connecting...", "resolution", "state 3",
                                               "calibration", "alignment"}));
    EXPECT_TRUE(watch.transitionsAnnounced()) << watch.events.join(", ").toStdString();
    EXPECT_EQ(player.connectedResolution(), QSize(64, 48));
    EXPECT_EQ(player.lastDevice(), "usb-front");
    EXPECT_EQ(watch.lastStream.status, 0);
    EXPECT_EQ(watch.lastStream.stateText, "Connected");
    EXPECT_TRUE(messages.messages().join('\n').contains("[StreamPlayer] m_pCamera has no Mode/FPS."))
        << "a record without a mode connects without the check";

    // One request, one live frame, and that frame still goes out as a signal.
    int served = 0;
    int done = 0;
    VisionFrame requested;
    bool requestedFrameEmitted = false;
    QObject::connect(&player, &StreamPlayer::visionFrameReady, &watch.receiver, [&](VisionFrame frame) {
        if (requested && frame.get() == requested.get())
            requestedFrameEmitted = true;
    });
    player.requestFrame([&](VisionFrame frame) {
        ++served;
        requested = frame;
    }, [&] { ++done; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return served == 1; }, playerWaitMs));
    const int liveAfterRequest = watch.live;
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.live >= liveAfterRequest + 3; }, playerWaitMs));
    EXPECT_EQ(served, 1);
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(requested);
    EXPECT_FALSE(requested->placeholder);
    EXPECT_TRUE(requestedFrameEmitted);
    requested = VisionFrame();

    // Unplugged: waiting, target and stream kept; plugged back: connected again by itself.
    CalibratedStream* stream = player.stream();
    watch.clear();
    fixture.rig.backend->unplug("usb-front");
    ASSERT_TRUE(waitForState(player, ConnectionState::WaitingForDevice));
    EXPECT_EQ(watch.placeholders, QStringList{"Waiting for device..."});
    EXPECT_EQ(player.currentTarget().id, "usb-front");
    EXPECT_EQ(player.stream(), stream);
    fixture.rig.backend->plug(smallCamera("usb-front"));
    ASSERT_TRUE(waitForState(player, ConnectionState::Connected));
    EXPECT_EQ(watch.states, (QList<int>{kWaiting, kConnecting, kConnected}));
    EXPECT_TRUE(watch.transitionsAnnounced()) << watch.events.join(", ").toStdString();
    EXPECT_EQ(player.stream(), stream) << "the kept stream is reused";
    const int liveBefore = watch.live;
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.live > liveBefore; }, playerWaitMs));
}

// A USB camera whose stream stalls with the camera still plugged in (the
// system says nothing) is lost after the stall wait, as a network camera is:
// the same "Stream lost" state, its capture stopped and started again after
// each wait (a growing pause, never above a second) while it stays silent,
// and live again from the stream last started once its frames come back.
// The camera comes back at the third restart, however late a busy machine
// makes it: what is seen follows from the events alone.
TEST(StreamPlayerStates, AStalledUsbCameraIsStartedAgainUntilItsFramesComeBack)
{
    UsbPlayer fixture{{smallCamera("usb-front")}};
    StreamPlayer& player = fixture.player;
    MessageCapture messages;
    PlayerWatch watch(player);
    ASSERT_TRUE(connectLive(fixture, watch));
    const int openedBefore = fixture.rig.backend->counts().opened;

    // Silent for three stall waits, some ten seconds: started again after each.
    fixture.rig.backend->stallUntilOpened("usb-front", 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isStreamLost(); }, playerWaitMs));
    EXPECT_TRUE(messages.messages().join('\n').contains("VISION_WINRT: no frame for 3000 ms, the stream is lost"));
    EXPECT_EQ(player.connectionStateText(), "Stream lost, retrying");
    EXPECT_EQ(player.state(), ConnectionState::Connected);

    // Frames again from the third restart's capture, with no further restart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isStreamLost(); }, 3 * playerWaitMs));
    EXPECT_EQ(player.connectionStateText(), "Connected");
    const int liveAgain = watch.live;
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.live > liveAgain + 3; }, playerWaitMs));
    const auto counts = fixture.rig.backend->counts();
    EXPECT_EQ(counts.opened, openedBefore + 3);
    EXPECT_EQ(counts.opened - counts.stopped, 1) << "each stalled capture was stopped before the next";
    QStringList pauses;
    for (const QString& line : messages.messages())
        if (line.contains("VISION_WINRT: the stream stalled - starting mode 0 again in "))
            pauses << line.section(' ', -2, -2);
    EXPECT_EQ(pauses, (QStringList{"250", "500", "1000"}));
}

// A capture that ends on an error of the camera's (a dequeue error) is lost
// and started again; while every start fails so, the pause grows to a second
// and stays there, so the camera is live within a second of working again.
TEST(StreamPlayerStates, AUsbCaptureEndingOnAnErrorIsStartedAgain)
{
    UsbPlayer fixture{{smallCamera("usb-front")}};
    StreamPlayer& player = fixture.player;
    MessageCapture messages;
    PlayerWatch watch(player);
    ASSERT_TRUE(connectLive(fixture, watch));
    const int openedBefore = fixture.rig.backend->counts().opened;

    fixture.rig.backend->failCapture("usb-front", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isStreamLost(); }, playerWaitMs));
    EXPECT_EQ(player.connectionStateText(), "Stream lost, retrying");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.rig.backend->counts().opened >= openedBefore + 4; }, playerWaitMs));
    const QStringList lines = messages.messages();
    EXPECT_GE(countOf(lines, "VISION_WINRT: capture of usb-front 0 ended: Input/output error"), 4);
    const QString restarting = "VISION_WINRT: the capture ended - starting mode 0 again in %1 ms";
    EXPECT_EQ(countOf(lines, restarting.arg(250)), 1);
    EXPECT_EQ(countOf(lines, restarting.arg(500)), 1);
    EXPECT_GE(countOf(lines, restarting.arg(1000)), 2) << "the pause stays at a second";
    EXPECT_EQ(countOf(lines, restarting.arg(2000)), 0);
    EXPECT_TRUE(player.isStreamLost());

    fixture.rig.backend->failCapture("usb-front", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isStreamLost(); }, playerWaitMs));
    EXPECT_EQ(player.connectionStateText(), "Connected");
    const int liveAgain = watch.live;
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.live > liveAgain; }, playerWaitMs));
    EXPECT_FALSE(messages.messages().join('\n').contains(restarting.arg(2000)));
}

TEST(StreamPlayerStates, WaitsForACameraNotYetPluggedIn)
{
    UsbPlayer fixture{{}};
    StreamPlayer& player = fixture.player;
    MessageCapture messages;
    PlayerWatch watch(player);
    player.requestSourceChange(usbTarget("usb-late"));
    EXPECT_EQ(player.state(), ConnectionState::WaitingForDevice);
    EXPECT_EQ(watch.placeholders, QStringList{"Waiting for device..."});
    EXPECT_TRUE(messages.messages().join('\n').contains(
        "[StreamPlayer] target device unavailable — routing to WaitingForDevice"));
    EXPECT_FALSE(player.isDeviceAvailable());

    fixture.rig.backend->plug(smallCamera("usb-late"));
    ASSERT_TRUE(waitForState(player, ConnectionState::Connected));
    EXPECT_EQ(watch.states, (QList<int>{kWaiting, kConnecting, kConnected}));
    EXPECT_TRUE(messages.messages().join('\n').contains("[StreamPlayer] hotplug: device appeared, reconnecting"));
    EXPECT_TRUE(player.isDeviceAvailable());
}

TEST(StreamPlayerStates, RequestsWhileTheStateChangesWaitAsOnePendingTarget)
{
    UsbPlayer fixture{{smallCamera("usb-a"), smallCamera("usb-b"), smallCamera("usb-c")}};
    ASSERT_TRUE(fixture.rig.listed);
    StreamPlayer& player = fixture.player;
    MessageCapture messages;
    PlayerWatch watch(player);

    // While connecting: the attempt is dropped, the new target opens after the stop.
    player.requestSourceChange(usbTarget("usb-a"));
    player.requestSourceChange(usbTarget("usb-b"));
    EXPECT_EQ(player.state(), ConnectionState::Disconnecting);
    EXPECT_TRUE(player.hasPending());
    ASSERT_TRUE(waitForState(player, ConnectionState::Connected));
    EXPECT_EQ(player.currentTarget().id, "usb-b");
    EXPECT_EQ(watch.states, (QList<int>{kConnecting, kDisconnecting, kDisconnected, kConnecting, kConnected}));
    EXPECT_EQ(watch.placeholders, (QStringList{"Connecting...", "Disconnecting...", "Disconnected", "Connecting..."}));
    EXPECT_TRUE(watch.transitionsAnnounced()) << watch.events.join(", ").toStdString();

    // Two requests while disconnecting: only the second opens.
    messages.clear();
    watch.clear();
    player.requestSourceChange(usbTarget("usb-a"));
    EXPECT_EQ(player.state(), ConnectionState::Disconnecting);
    player.requestSourceChange(usbTarget("usb-c"));
    EXPECT_EQ(player.state(), ConnectionState::Disconnecting);
    EXPECT_EQ(player.pending().id, "usb-c");
    ASSERT_TRUE(waitForState(player, ConnectionState::Connected));
    EXPECT_EQ(player.currentTarget().id, "usb-c");
    const QStringList lines = messages.messages();
    EXPECT_EQ(countOf(lines, "[StreamPlayer] handleStartStream: calling startStream id= usb-c"), 1);
    EXPECT_EQ(countOf(lines, "[StreamPlayer] handleStartStream: calling startStream id= usb-a"), 0);
    EXPECT_EQ(countOf(lines, "[StreamPlayer] Queueing target (state transition in progress)"), 1);
    EXPECT_EQ(watch.states, (QList<int>{kDisconnecting, kDisconnected, kConnecting, kConnected}));
}

TEST(StreamPlayerStates, DisconnectRequestsAndForcedDisconnects)
{
    UsbPlayer fixture{{smallCamera("usb-a"), smallCamera("usb-b")}};
    ASSERT_TRUE(fixture.rig.listed);
    StreamPlayer& player = fixture.player;
    MessageCapture messages;
    PlayerWatch watch(player);

    // In Disconnected only the log line.
    player.requestDisconnect();
    player.forceDisconnect();
    EXPECT_TRUE(watch.events.isEmpty());
    EXPECT_TRUE(messages.messages().join('\n').contains("[StreamPlayer] requestDisconnect, currentState= Disconnected"));

    // In Disconnecting only the pending target goes.
    player.requestSourceChange(usbTarget("usb-a"));
    ASSERT_TRUE(waitForState(player, ConnectionState::Connected));
    player.requestSourceChange(usbTarget("usb-b"));
    ASSERT_EQ(player.state(), ConnectionState::Disconnecting);
    watch.clear();
    player.requestDisconnect();
    EXPECT_EQ(player.state(), ConnectionState::Disconnecting);
    EXPECT_FALSE(player.hasPending());
    EXPECT_TRUE(watch.events.isEmpty());
    ASSERT_TRUE(waitForState(player, ConnectionState::Disconnected));
    QTest::qWait(200);
    EXPECT_EQ(watch.states, QList<int>{kDisconnected});

    // A forced disconnect with a pending target opens it in the next turn.
    player.requestSourceChange(usbTarget("usb-a"));
    ASSERT_TRUE(waitForState(player, ConnectionState::Connected));
    player.requestSourceChange(usbTarget("usb-b"));
    ASSERT_EQ(player.state(), ConnectionState::Disconnecting);
    watch.clear();
    player.forceDisconnect();
    EXPECT_EQ(player.state(), ConnectionState::Disconnected);
    EXPECT_EQ(watch.states, QList<int>{kDisconnected});
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.states.size() >= 2; }, playerWaitMs));
    EXPECT_EQ(watch.states.at(1), kConnecting);
    ASSERT_TRUE(waitForState(player, ConnectionState::Connected));
    EXPECT_EQ(player.currentTarget().id, "usb-b");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return messages.messages().join('\n').contains(
                "[StreamPlayer] Warning: onStreamStopped called but not in Disconnecting state - ignoring");
        },
        playerWaitMs))
        << "the late end of the forced stop is ignored";
    EXPECT_EQ(player.state(), ConnectionState::Connected);
}

TEST(StreamPlayerStates, FrameRequestsOutsideConnectedFinishAtOnce)
{
    CameraCap service;
    StreamPlayer player(service, nullptr);
    int served = 0;
    int done = 0;
    player.requestFrame([&](VisionFrame) { ++served; }, [&] { ++done; });
    EXPECT_EQ(served, 0);
    EXPECT_EQ(done, 1);
    player.requestFrame({}, {}); // nothing to call: nothing happens
}

TEST(StreamPlayerStates, AnInactivePlayerPausesItsStreamOnConnecting)
{
    UsbPlayer fixture{{smallCamera("usb-front")}};
    ASSERT_TRUE(fixture.rig.listed);
    StreamPlayer& player = fixture.player;
    player.setActive(false);
    PlayerWatch watch(player);
    int liveAfterConnected = 0;
    QObject::connect(&player, &StreamPlayer::visionFrameReady, &watch.receiver, [&](VisionFrame frame) {
        if (frame && !frame->placeholder && player.state() == ConnectionState::Connected)
            ++liveAfterConnected;
    });
    player.requestSourceChange(usbTarget("usb-front"));
    ASSERT_TRUE(waitForState(player, ConnectionState::Connected));
    QTest::qWait(400); // the camera runs at 30 frames a second
    EXPECT_EQ(liveAfterConnected, 0);
    EXPECT_FALSE(player.isDeviceStreaming());

    player.setActive(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return liveAfterConnected > 0; }, playerWaitMs));
    EXPECT_TRUE(player.isDeviceStreaming());
}

TEST(StreamPlayerStates, WithoutACameraRecordNoStreamIsMade)
{
    UsbCameraRig rig{{smallCamera("usb-front")}};
    ASSERT_TRUE(rig.listed);
    StreamPlayer player(rig.service, nullptr);
    MessageCapture messages;
    PlayerWatch watch(player);
    player.requestSourceChange(usbTarget("usb-front"));
    EXPECT_TRUE(messages.messages().join('\n').contains("[StreamPlayer] handleStartDevice: No pCamera"));
    ASSERT_TRUE(waitForState(player, ConnectionState::Disconnected));
    EXPECT_EQ(watch.states, (QList<int>{kConnecting, kDisconnected}));
    EXPECT_FALSE(player.stream());

    // An unknown kind: the factory's warning, and Disconnected again.
    player.setCamera(usbRecord());
    CameraTarget unknown = usbTarget("usb-front");
    unknown.kind = CameraKind::None;
    player.requestSourceChange(unknown);
    EXPECT_TRUE(messages.messages().join('\n').contains(
        "[StreamPlayer] handleStartStream: StreamFactory returned nullptr for type 0"));
    ASSERT_TRUE(waitForState(player, ConnectionState::Disconnected));
}

TEST(StreamPlayerStates, TheModeCheckRetriesOnceThenTakesWhatTheCameraDelivers)
{
    FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera("usb-hd", "HD", "NV12", QSize(1280, 720), 10);
    camera.formats.first().sizes.append({QSize(640, 480), {{1, 10}}});
    UsbCameraRig rig{{camera}};
    ASSERT_TRUE(rig.listed);
    StreamPlayer player(rig.service, nullptr);
    auto record = usbRecord("usb-hd");
    record->setCaptureResolution(QSize(1920, 1080));
    player.setCamera(record);
    MessageCapture messages;
    PlayerWatch watch(player);

    player.requestSourceChange(usbTarget("usb-hd"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.states.endsWith(kConnected); }, playerWaitMs));
    EXPECT_EQ(watch.states,
              (QList<int>{kConnecting, kDisconnecting, kDisconnected, kConnecting, kConnected}));
    const QStringList lines = messages.messages();
    EXPECT_EQ(countOf(lines, "[StreamPlayer] Mode/FPS mismatch — retrying:"), 1);
    EXPECT_EQ(countOf(lines, "resolution= QSize(1920, 1080)"), 2) << "the request and its start";
    EXPECT_EQ(countOf(lines, "[StreamPlayer] Mode/FPS retry failed, accepting device default:"), 1);
    EXPECT_EQ(record->CaptureResolution, QSize(1280, 720));
    EXPECT_EQ(record->CaptureFormat, QString("NV12"));
    ASSERT_TRUE(record->CaptureFPS);
    EXPECT_FLOAT_EQ(*record->CaptureFPS, 10);
    EXPECT_EQ(player.connectedResolution(), QSize(1280, 720));
    ASSERT_GE(player.selectedModeIndex(), 0);
    EXPECT_EQ(player.availableModes().at(player.selectedModeIndex()).resolution, QSize(1280, 720));
}

TEST(StreamPlayerStates, TheMetaObjectCastFindsBothParts)
{
    CameraCap service;
    StreamPlayer player(service, nullptr);
    QObject* object = &player;
    EXPECT_EQ(object->qt_metacast("Vision::StreamPlayer"), static_cast<void*>(&player));
    EXPECT_EQ(qobject_cast<StreamInfo*>(object), static_cast<StreamInfo*>(&player));
    QObject plain;
    EXPECT_EQ(qobject_cast<StreamInfo*>(&plain), nullptr);
}

TEST(StreamPlayerStates, RatesCompareRelatively)
{
    struct Case {
        float a, b;
        bool same;
    };
    for (const Case& c : {Case{30, 30, true}, Case{30, 29.9998f, true}, Case{29.9998f, 30, true},
                          Case{30, 29.97f, false}, Case{15, 30, false}, Case{0, 0, true}, Case{0, 0.001f, false}})
        EXPECT_EQ(StreamPlayer::sameRate(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(StreamPlayerStates, ShutdownOfAWorkerThatNeverStopsTimesOutQuietly)
{
    CameraCap service;
    service.setUsbSourceFactory([](UsbCapture) { return new FakeVisionDeviceSource("WinRT"); });
    service.setUseWinRT(1);
    service.Init();
    auto* source = static_cast<FakeVisionDeviceSource*>(service.platformSource());
    ASSERT_TRUE(source);
    source->plugIn("usb-stuck", "Stuck");
    {
        StreamPlayer player(service, nullptr);
        player.setCamera(usbRecord());
        player.requestSourceChange(usbTarget("usb-stuck"));
        ASSERT_EQ(player.state(), ConnectionState::Connecting);
        ASSERT_TRUE(player.stream());
        QPointer<CalibratedStream> stream = player.stream();
        MessageCapture messages;
        PlayerWatch watch(player);
        QElapsedTimer clock;
        clock.start();
        player.shutdownAndWait(200);
        EXPECT_GE(clock.elapsed(), 200);
        EXPECT_TRUE(messages.messages().join('\n').contains("[StreamPlayer] shutdownAndWait: timeout after 200 ms"));
        EXPECT_FALSE(stream);
        EXPECT_FALSE(player.stream());
        EXPECT_EQ(player.state(), ConnectionState::Disconnected);
        EXPECT_FALSE(player.currentTarget().isValid());
        QTest::qWait(50);
        EXPECT_TRUE(watch.silent()) << "a shutdown emits nothing";
    }
    service.Shutdown();
}

TEST(StreamPlayerStates, TheDeviceStreamForwarderSubscribesForSingleFramesOrFinishesAtOnce)
{
    {
        CameraCap service;
        StreamPlayer player(service, nullptr);
        int frames = 0, finished = 0;
        player.deviceStream(0, 1, 0.0f, {}, [&](VisionFrame) { ++frames; }, [&] { ++finished; });
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(finished, 1) << "without a stream the end comes at once";
    }
    UsbPlayer fixture{{smallCamera("usb-front")}};
    ASSERT_TRUE(fixture.rig.listed);
    StreamPlayer& player = fixture.player;
    player.requestSourceChange(usbTarget("usb-front"));
    ASSERT_TRUE(waitForState(player, ConnectionState::Connected));
    int frames = 0, finished = 0;
    bool subscribed = false;
    player.deviceStream(
        3, 1, 0.0f, [&](std::shared_ptr<VisionStreamer> streamer) { subscribed = bool(streamer); },
        [&](VisionFrame frame) { frames += frame ? 1 : 0; }, [&] { ++finished; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, playerWaitMs));
    EXPECT_TRUE(subscribed);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(player.state(), ConnectionState::Connected) << "the preview stream runs on";
    player.shutdownAndWait(5000);
}
