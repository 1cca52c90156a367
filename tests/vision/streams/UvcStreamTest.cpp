#include "streams/StreamFactory.h"
#include "streams/WinUvcStream.h"

#include "cameras/VisionDevice.h"
#include "controls/VisionControl.h"

#include "capture/CaptureBackend.h"
#include "streams/StreamConfig.h"

#include "FakeVisionDeviceSource.h"
#include "MessageCapture.h"
#include "ScriptedVisionWorker.h"
#include "UsbCameraRig.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace Vision;

namespace {

FakeCaptureBackend::Camera frontCamera()
{
    FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera("usb-front", "Front", "NV12", QSize(64, 48), 30);
    camera.formats.append(CaptureFormatSizes{"YUY2", {{QSize(32, 16), {{1, 30}, {1, 15}}}}});
    camera.controls.insert(CameraControl::Brightness, {true, true, false, 128, 0, 255, 1, 90, false});
    return camera;
}

CameraTarget usbStreamTarget(const QString& id)
{
    CameraTarget target;
    target.id = id;
    target.kind = CameraKind::Usb;
    target.resolution = QSize(32, 16);
    target.pixelFormat = "YUY2";
    target.rate = 14;
    return target;
}

// Lets a test hand a frame to the handler of an earlier start.
class ProbedStream : public WinUvcStream
{
public:
    using WinUvcStream::WinUvcStream;
    Cancellable startToken() const { return token; }
    void deliver(const VisionFrame& frame, const Cancellable& start) { promiseFrame(frame, start); }
};

// Declared before its stream: a stream reports its stop while it goes.
struct Recorder {
    void attach(CalibratedStream& stream)
    {
        stream.onConnectionState = [this](QString text, bool connected) { states.append({text, connected}); };
        stream.onFrame = [this](VisionFrame frame) { frame ? ++frames : ++cleared; };
        stream.onDisconnected = [this] { ++disconnected; };
    }
    QStringList texts() const
    {
        QStringList list;
        for (const auto& state : states)
            list.append(state.first);
        return list;
    }
    QList<std::pair<QString, bool>> states;
    int frames = 0;
    int cleared = 0;
    int disconnected = 0;
};

} // namespace

TEST(UvcStream, StartsPausesResumesAndStopsOnTheFakeCamera)
{
    UsbCameraRig rig{{frontCamera()}};
    ASSERT_TRUE(rig.listed);
    MessageCapture messages;
    Recorder recorder;
    ProbedStream stream(nullptr, rig.service);
    recorder.attach(stream);
    QSignalSpy established(&stream, &CalibratedStream::connectionEstablished);
    QSignalSpy controls(&stream, &CalibratedStream::controlEstablished);
    QSignalSpy controlsGone(&stream, &CalibratedStream::controlDestroyed);
    EXPECT_TRUE(stream.isDeviceStopped());
    EXPECT_TRUE(stream.stateName().isEmpty());

    QList<ModeInfo> modes;
    int chosen = -2;
    QSize size;
    stream.startStream(usbStreamTarget("usb-front"), 14, [&](QList<ModeInfo> list, int index) {
        modes = list;
        chosen = index;
    }, [&size](QSize given, const SensorModes&) { size = given; });
    EXPECT_FALSE(stream.isDeviceStopped());
    EXPECT_EQ(recorder.texts(), QStringList{"Connecting"});
    stream.startStream(usbStreamTarget("usb-front"), 14, {}, {}); // while connecting: nothing
    EXPECT_EQ(recorder.texts(), QStringList{"Connecting"});

    ASSERT_TRUE(established.wait(UsbCameraRig::waitMs));
    ASSERT_EQ(modes.size(), 3);
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(modes.at(chosen).resolution, QSize(32, 16));
    EXPECT_FLOAT_EQ(modes.at(chosen).fps, 15);
    EXPECT_EQ(size, QSize(32, 16));
    EXPECT_EQ(recorder.states.back(), std::make_pair(QString("Connected"), true));
    EXPECT_EQ(established.front().at(0).toSize(), QSize(32, 16));
    ASSERT_EQ(controls.count(), 1) << "controls come before the connection";
    ASSERT_TRUE(stream.control());
    EXPECT_EQ(stream.control()->findProperties(), QList<int>{6});
    EXPECT_EQ(stream.stateName(), "running");
    EXPECT_TRUE(stream.isCameraAvailable());
    EXPECT_GE(recorder.frames, 1);

    const Cancellable oldStart = stream.startToken();
    stream.pauseStream();
    EXPECT_EQ(recorder.texts().back(), "Paused");
    EXPECT_FALSE(stream.isStreaming());
    const int framesBefore = recorder.frames;
    stream.deliver(VisionFrame(), oldStart); // a frame still in flight from before the pause
    EXPECT_EQ(recorder.frames, framesBefore);
    EXPECT_TRUE(messages.messages().join('\n').contains(
        "[CalibratedStream] promiseFrame: Cancellable cancelled — dropping frame (is_streaming= false )"));

    stream.resumeStream();
    EXPECT_EQ(recorder.texts().back(), "Connecting");
    ASSERT_TRUE(established.wait(UsbCameraRig::waitMs));
    EXPECT_EQ(recorder.texts().back(), "Connected") << "the first frame after a resume is a first frame again";
    EXPECT_EQ(controls.count(), 2) << "the control set is rebuilt";
    EXPECT_EQ(controlsGone.count(), 1);

    stream.stopStream();
    EXPECT_EQ(recorder.texts().back(), "Disconnected");
    EXPECT_FALSE(stream.device());
    EXPECT_FALSE(stream.isDeviceStopped()) << "until the device has stopped";
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.disconnected == 1; }, UsbCameraRig::waitMs));
    EXPECT_TRUE(stream.isDeviceStopped());
    EXPECT_TRUE(rig.device("usb-front")) << "a USB stream leaves its device in the list";
    EXPECT_EQ(rig.device("usb-front")->state(), VisionDevice::State::Idle);
}

// A camera with no rate of its own is captured at the configured camera mode
// rate ("CameraModeFps"): the nearest of its mode's frame intervals is the one
// the capture opens with; one with a rate keeps it.
TEST(UvcStream, TheCameraModeRateReachesTheCapture)
{
    struct Case {
        std::optional<float> targetRate;
        float cameraModeRate;
        quint32 denominator; // of the interval opened, 1/denominator s
    };
    const Case cases[] = {{std::nullopt, 28.0f, 30}, {std::nullopt, 16.0f, 15}, {14.0f, 28.0f, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cameraModeRate);
        UsbCameraRig rig{{frontCamera()}};
        ASSERT_TRUE(rig.listed);
        WinUvcStream stream(nullptr, rig.service);
        StreamConfig config;
        config.cameraModeRate = c.cameraModeRate;
        stream.setConfig(config);
        QSignalSpy established(&stream, &CalibratedStream::connectionEstablished);
        CameraTarget target = usbStreamTarget("usb-front");
        target.rate = c.targetRate;
        stream.startStream(target, 60, {}, {});
        ASSERT_TRUE(established.wait(UsbCameraRig::waitMs));
        const QList<CaptureMode> opened = rig.backend->openedModes();
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_EQ(opened.last().size, QSize(32, 16));
        EXPECT_EQ(opened.last().intervalNumerator, 1u);
        EXPECT_EQ(opened.last().intervalDenominator, c.denominator);
        stream.stopStream();
        ASSERT_TRUE(QTest::qWaitFor([&] { return stream.isDeviceStopped(); }, UsbCameraRig::waitMs));
    }
}

TEST(UvcStream, TargetsWithoutACameraReportWhy)
{
    UsbCameraRig rig{{}};
    Recorder recorder;
    WinUvcStream stream(nullptr, rig.service);
    recorder.attach(stream);
    bool called = false;
    stream.startStream(usbStreamTarget(""), 10, [&](QList<ModeInfo>, int) { called = true; }, {});
    stream.startStream(usbStreamTarget("usb-missing"), 10, [&](QList<ModeInfo>, int) { called = true; }, {});
    EXPECT_EQ(recorder.texts(), (QStringList{"Select camera Source", "Disconnected"}));
    EXPECT_FALSE(stream.isConnecting());
    QTest::qWait(100);
    EXPECT_FALSE(called);
    EXPECT_TRUE(stream.stateName().isEmpty());
}

// A camera that never reports its modes is stopped after the start time-out;
// one that reports them in time is not.
TEST(UvcStream, StartTimeOutStopsASilentCamera)
{
    CameraCap service;
    service.setUsbSourceFactory([](UsbCapture) { return new FakeVisionDeviceSource("WinRT"); });
    service.Init();
    auto* source = static_cast<FakeVisionDeviceSource*>(service.platformSource());
    source->plugIn("usb-silent", "Silent");
    source->plugIn("usb-prompt", "Prompt");
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers);
        const QString id = answers ? "usb-prompt" : "usb-silent";
        MessageCapture messages;
        ScriptedVisionWorker* worker = source->worker(id);
        worker->setAnswersStart(answers);
        worker->setAnswersStop(true);
        if (answers)
            worker->modes().addMode(0, QSize(32, 16), "NV12", 30, false);
        WinUvcStream stream(nullptr, service);
        stream.setStartTimeoutMs(300);
        stream.startStream(usbStreamTarget(id), 30, {}, {});
        QTest::qWait(800);
        const bool warned = messages.messages().join('\n').contains("UvcStream: Connection timeout, stopping device");
        EXPECT_EQ(warned, !answers);
        EXPECT_EQ(worker->calls().contains("stop") || worker->calls().contains("cancelStart"), !answers);
        EXPECT_FALSE(stream.isConnecting());
        stream.stopStream();
        QTest::qWait(100);
    }
    service.Shutdown();
}

TEST(UvcStream, DeviceStreamDeliversItsFramesThenEnds)
{
    UsbCameraRig rig{{frontCamera()}};
    ASSERT_TRUE(rig.listed);
    WinUvcStream stream(nullptr, rig.service);
    QSignalSpy established(&stream, &CalibratedStream::connectionEstablished);
    stream.startStream(usbStreamTarget("usb-front"), 14, {}, {});
    ASSERT_TRUE(established.wait(UsbCameraRig::waitMs));
    int frames = 0;
    bool finished = false;
    std::shared_ptr<VisionStreamer> single;
    stream.DeviceStream(0, 1, 30, [&single](std::shared_ptr<VisionStreamer> s) { single = s; },
                        [&frames](VisionFrame) { ++frames; }, [&finished] { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; }, UsbCameraRig::waitMs));
    QTest::qWait(200);
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(single);
    stream.setPollingInterval(30);
    stream.stopStream();
    EXPECT_TRUE(QTest::qWaitFor([&stream] { return stream.isDeviceStopped(); }, UsbCameraRig::waitMs));
}

TEST(StreamFactory, MakesTheStreamOfTheTargetsKind)
{
    UsbCameraRig rig{{}};
    QObject parent;
    MessageCapture messages;
    CameraTarget unknown = usbStreamTarget("usb-front");
    unknown.kind = static_cast<CameraKind>(3);
    EXPECT_EQ(StreamFactory(unknown, nullptr, &parent, rig.service), nullptr);
    EXPECT_EQ(messages.messages().filter("[StreamFactory] Unknown camera type: 3").size(), 1);
    CalibratedStream* usb = StreamFactory(usbStreamTarget("usb-front"), nullptr, &parent, rig.service);
    ASSERT_TRUE(qobject_cast<WinUvcStream*>(usb));
    EXPECT_EQ(usb->parent(), &parent);
    EXPECT_TRUE(usb->isDeviceStopped());
    EXPECT_FALSE(usb->device());
}
