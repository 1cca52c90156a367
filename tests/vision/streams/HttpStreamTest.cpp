#include "streams/HttpStream.h"
#include "streams/StreamFactory.h"

#include "sources/HTTPVisionDeviceSource.h"
#include "workers/VisionWorker.h"

#include "FakeMjpegCamera.h"
#include "MessageCapture.h"
#include "UsbCameraRig.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>

using namespace Vision;

namespace {

CameraTarget networkTarget(const QString& url, const QString& key = {})
{
    CameraTarget target;
    target.id = url;
    target.name = "Cam " + key;
    target.key = key;
    target.kind = CameraKind::Network;
    target.rate = 10;
    return target;
}

std::unique_ptr<CalibratedStream> make(UsbCameraRig& rig, const CameraTarget& target)
{
    return std::unique_ptr<CalibratedStream>(StreamFactory(target, nullptr, nullptr, rig.service));
}

} // namespace

TEST(HttpStream, StreamsPausesResumesAndGoesWithItsCamera)
{
    FakeMjpegCamera camera;
    camera.setStream("/video", {});
    UsbCameraRig rig{{}};
    HTTPVisionDeviceSource* network = rig.service.networkSource();
    const CameraTarget target = networkTarget(camera.url("/video"), "cam-1");
    auto stream = make(rig, target);
    ASSERT_TRUE(qobject_cast<HttpStream*>(stream.get()));
    ASSERT_TRUE(stream->device()) << "the factory makes the camera at once";
    EXPECT_EQ(network->FindDevice("HTTP:cam-1"), stream->device());
    EXPECT_TRUE(stream->isDeviceStopped());

    QStringList states;
    stream->onConnectionState = [&states](QString text, bool) { states.append(text); };
    stream->startStream(networkTarget(""), 10, {}, {});
    EXPECT_EQ(states, QStringList{"Enter camera URL"});

    MessageCapture messages;
    QSignalSpy established(stream.get(), &CalibratedStream::connectionEstablished);
    QSize size;
    stream->startStream(target, 10, {}, [&size](QSize given, const SensorModes&) { size = given; });
    ASSERT_TRUE(established.wait(UsbCameraRig::waitMs));
    EXPECT_EQ(size, QSize(160, 120));
    EXPECT_EQ(states.mid(1), (QStringList{"Connecting", "Connected"}));
    EXPECT_FALSE(stream->control()) << "a network camera has no control set";
    EXPECT_EQ(stream->stateName(), "running");
    stream->setPollingInterval(30);

    stream->pauseStream();
    EXPECT_EQ(states.back(), "Paused");
    EXPECT_TRUE(stream->currentMode()) << "pause keeps the mode";
    stream->resumeStream();
    EXPECT_TRUE(messages.messages().join('\n').contains(
        "HttpStream: Resuming stream on existing device (re-subscribing capture)"));
    ASSERT_TRUE(established.wait(UsbCameraRig::waitMs));
    EXPECT_EQ(states.back(), "Connected");

    auto workerGone = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(stream->device()->worker(), &QObject::destroyed, [workerGone] { workerGone->store(true); });
    stream.reset();
    EXPECT_FALSE(network->FindDevice("HTTP:cam-1")) << "the stream removed its camera";
    EXPECT_TRUE(QTest::qWaitFor([workerGone] { return workerGone->load(); }, UsbCameraRig::waitMs));
}

TEST(HttpStream, ACameraWithoutARateIsFetchedOncePerSecond)
{
    FakeMjpegCamera camera;
    camera.setSnapshot("/still.jpg", {});
    UsbCameraRig rig{{}};
    CameraTarget target = networkTarget(camera.url("/still.jpg"), "still");
    target.rate = 0;
    auto stream = make(rig, target);
    QSignalSpy established(stream.get(), &CalibratedStream::connectionEstablished);
    stream->startStream(target, 0, {}, {});
    ASSERT_TRUE(established.wait(UsbCameraRig::waitMs));
    EXPECT_FLOAT_EQ(stream->currentRate(), 1);
}

// Keyless cameras at different addresses each get their own device.
TEST(HttpStream, KeylessTargetsShowTheirOwnCamera)
{
    FakeMjpegCamera camera;
    FakeMjpegCamera::Stream small;
    small.size = QSize(80, 64);
    camera.setStream("/big", {});
    camera.setStream("/small", small);
    UsbCameraRig rig{{}};
    const CameraTarget big = networkTarget(camera.url("/big"));
    const CameraTarget other = networkTarget(camera.url("/small"));
    auto first = make(rig, big);
    auto second = make(rig, other);
    ASSERT_TRUE(first->device() && second->device());
    EXPECT_NE(first->device(), second->device());
    QSignalSpy firstUp(first.get(), &CalibratedStream::connectionEstablished);
    QSignalSpy secondUp(second.get(), &CalibratedStream::connectionEstablished);
    first->startStream(big, 10, {}, {});
    second->startStream(other, 10, {}, {});
    ASSERT_TRUE(firstUp.count() || firstUp.wait(UsbCameraRig::waitMs));
    ASSERT_TRUE(secondUp.count() || secondUp.wait(UsbCameraRig::waitMs));
    EXPECT_EQ(firstUp.front().at(0).toSize(), QSize(160, 120));
    EXPECT_EQ(secondUp.front().at(0).toSize(), QSize(80, 64));
}

// The polling interval reaches the network worker: a snapshot camera is then
// asked at most once per interval.
TEST(HttpStream, PollingIntervalPacesTheNetworkWorker)
{
    FakeMjpegCamera camera;
    camera.setSnapshot("/still.jpg", {});
    UsbCameraRig rig{{}};
    const CameraTarget target = networkTarget(camera.url("/still.jpg"), "paced");
    auto stream = make(rig, target);
    QSignalSpy established(stream.get(), &CalibratedStream::connectionEstablished);
    stream->startStream(target, 10, {}, {});
    ASSERT_TRUE(established.wait(UsbCameraRig::waitMs));
    stream->setPollingInterval(2); // 500 ms
    QTest::qWait(300); // let a request already under way finish
    const int before = camera.requestCount("/still.jpg");
    QTest::qWait(1600);
    const QList<qint64> times = camera.requestTimes("/still.jpg").mid(before);
    ASSERT_GE(times.size(), 2) << "the camera is still asked";
    for (int i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 400) << "request " << i;
}
