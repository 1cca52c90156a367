#include "player/StreamPlayer.h"

#include "streams/HttpStream.h"
#include "streams/UvcStream.h"

#include "FakeMjpegCamera.h"
#include "MessageCapture.h"
#include "PlayerWatch.h"
#include "UsbCameraRig.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Vision;

namespace {


CameraTarget networkTarget(const QString& address)
{
    CameraTarget target;
    target.id = address;
    target.name = "Bench camera";
    target.key = "net-1";
    target.rate = 30;
    target.kind = CameraKind::Network;
    return target;
}

} // namespace

TEST(StreamPlayerNetwork, StaysConnectedAcrossServerClosesThenSwitchesToUsb)
{
    FakeMjpegCamera server;
    FakeMjpegCamera::Stream script;
    script.closeAfterParts = 4;
    script.frameIntervalMs = 20;
    server.setStream("/live", script);
    UsbCameraRig rig{{FakeCaptureBackend::camera("usb-front", "Front")}};
    ASSERT_TRUE(rig.listed);
    StreamPlayer player(rig.service, nullptr);
    player.setCamera(usbRecord());
    MessageCapture messages;
    PlayerWatch watch(player);

    const QString address = "http://viewer:secret@127.0.0.1:" + QString::number(server.port()) + "/live";
    player.requestSourceChange(networkTarget(address));
    EXPECT_EQ(watch.states, QList<int>{kConnecting}) << "a network camera counts as available";
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == ConnectionState::Connected; }, playerWaitMs));
    EXPECT_TRUE(player.isDeviceAvailable());
    QPointer<CalibratedStream> networkStream = player.stream();
    ASSERT_TRUE(qobject_cast<HttpStream*>(networkStream.data()));

    // The server ends each stream after four parts; the camera asks again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("/live") >= 3 && watch.live > 8; }, playerWaitMs));
    EXPECT_EQ(watch.states, (QList<int>{kConnecting, kConnected}));
    EXPECT_EQ(player.stream(), networkStream.data());

    // A USB camera next: a stream of the other kind.
    player.requestSourceChange(usbTarget("usb-front"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == ConnectionState::Connected; }, playerWaitMs));
    EXPECT_EQ(player.currentTarget().id, "usb-front");
    EXPECT_TRUE(qobject_cast<UvcStream*>(player.stream()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return networkStream.isNull(); }, playerWaitMs)) << "the old stream goes";
    const QString log = messages.messages().join('\n');
    for (const QString& line : messages.messages())
        EXPECT_FALSE(line.contains("secret")) << "logged addresses carry no login: " << line.toStdString();
    EXPECT_TRUE(log.contains("[StreamPlayer] requestSourceChange: id= http://127.0.0.1:"));
}

TEST(StreamPlayerNetwork, ShutdownOfANetworkStreamReturnsAtOnceAndSilently)
{
    FakeMjpegCamera server;
    server.setStream("/live", FakeMjpegCamera::Stream());
    UsbCameraRig rig{{}};
    StreamPlayer player(rig.service, nullptr);
    player.setCamera(usbRecord());
    player.requestSourceChange(networkTarget(server.url("/live")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == ConnectionState::Connected; }, playerWaitMs));
    PlayerWatch watch(player);
    QElapsedTimer clock;
    clock.start();
    player.shutdownAndWait(5000);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(player.stream());
    EXPECT_EQ(player.state(), ConnectionState::Disconnected);
    QTest::qWait(50);
    EXPECT_TRUE(watch.silent()) << watch.events.join(", ").toStdString();
}
