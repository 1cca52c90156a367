#include "laser/transport/Connection_HTTP_Sync.h"
#include "FakeCubiioServer.h"
#include "HttpEchoServer.h"
#include "NetworkPeers.h"
#include "base/HttpReplyReader.h"
#include "base/HttpRequestLimits.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkProxy>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <future>
#include <thread>

namespace {
// For cases about what arrives, not when: the deadline's clock stands still
// and only a hang outlasts the stall time-out, since a busy machine may take
// longer than the deadline to move a large body, or leave the test's server
// without a core for the toolkit's one second without data.
void withoutTimeLimits(Connection_HTTP_Sync& transport)
{
    constexpr int hangLimitMs = 60000;
    transport.setClock([] { return qint64(0); });
    transport.setStallTimeout(hangLimitMs);
}

// Runs a blocking request on its own thread while this one serves the echo
// server, as a driver's thread and the GUI thread would.
HttpResult requestWhileServing(const std::function<HttpResult()>& request)
{
    HttpResult result;
    std::atomic<bool> done{false};
    std::thread caller([&] {
        result = request();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    caller.join();
    return result;
}

// A controller that drips the answer to "slow" (FakeCubiioServer, which
// serves from its own thread), and a transport on a clock of the test's whose
// blocking request to it runs on a thread of its own.
class DrippingController
{
public:
    explicit DrippingController(FakeCubiioServer::Drip drip)
    {
        controller.setDrip("slow", drip);
        transport.setClock([this] { return now.load(); });
        transport.setTarget(controller.address());
    }
    // A request still running at the end (a fault) is aborted, so that the
    // case fails instead of hanging.
    ~DrippingController()
    {
        while (slow.valid() && running())
            transport.abort();
    }
    void startSlowRequest()
    {
        slow = std::async(std::launch::async, [this] { return transport.syncGet("slow"); });
    }
    bool running() { return slow.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready; }
    // The request's result once it has ended; one still running after a long
    // guard (the fault) is aborted first.
    HttpResult slowResult()
    {
        if (slow.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the request did not end";
            transport.abort();
        }
        return slow.get();
    }

    FakeCubiioServer controller;
    std::atomic<qint64> now{0};
    Connection_HTTP_Sync transport;
    std::future<HttpResult> slow;
};

QByteArray targetHost(const Connection_HTTP_Sync& transport, const QByteArray& path)
{
    return transport.buildUrl(path).host().toUtf8();
}
} // namespace

TEST(HttpTransport, BuildUrlTakesOnlyAddressesOnTheController)
{
    Connection_HTTP_Sync transport;
    transport.setTarget(QStringLiteral("192.168.1.5"));
    EXPECT_EQ(transport.baseUrl(), "http://192.168.1.5");
    EXPECT_EQ(transport.buildUrl("status").toEncoded(), "http://192.168.1.5/status");
    EXPECT_EQ(transport.buildUrl("http://192.168.1.5/cmd?x=1").toEncoded(), "http://192.168.1.5/cmd?x=1");
    // Text that merely begins with the base address goes to the controller as a path.
    for (const QByteArray& path : {QByteArray("http://192.168.1.5.evil.example/x"),
                                  QByteArray("http://192.168.1.5@evil.example/x"),
                                  QByteArray("http://192.168.1.55/x"), QByteArray("http://192.168.1.5:8080/x")})
        EXPECT_EQ(targetHost(transport, path), "192.168.1.5") << path.constData();
    EXPECT_EQ(transport.buildUrl("http://192.168.1.5:8080/x").port(), -1);
    EXPECT_FALSE(transport.IsConnected());
    EXPECT_EQ(transport.Send(QByteArray("x")), 0);
}

TEST(HttpTransport, QueryItemsGoInKeyOrderAndLargeBodiesArriveWhole)
{
    HttpEchoServer server;
    ASSERT_TRUE(server.isListening());
    Connection_HTTP_Sync transport;
    withoutTimeLimits(transport);
    transport.setTarget(QStringLiteral("127.0.0.1:%1").arg(server.port()));

    const HttpResult echoed = requestWhileServing([&] {
        return transport.syncGet("cmd", {{"b", "2"}, {"a", "1"}});
    });
    ASSERT_TRUE(echoed.ok()) << echoed.errorText.toStdString();
    EXPECT_EQ(echoed.status, 200);
    EXPECT_EQ(echoed.body, "/cmd?a=1&b=2");

    QByteArray big(10 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 4099);
    server.setBody("/big", big, "application/octet-stream");
    const HttpResult large = requestWhileServing([&] { return transport.syncGet("big"); });
    ASSERT_TRUE(large.ok()) << large.errorText.toStdString();
    EXPECT_EQ(large.body.size(), big.size());
    EXPECT_TRUE(large.body == big);
}

TEST(HttpTransport, PostedFileArrivesAsAFormPart)
{
    HttpEchoServer server;
    Connection_HTTP_Sync transport;
    transport.setTarget(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    const HttpResult result = requestWhileServing([&] {
        return transport.syncPostFile("upload", "job.gc", "G0 X1\n");
    });
    ASSERT_TRUE(result.ok()) << result.errorText.toStdString();
    ASSERT_EQ(server.requests().size(), 1);
    const HttpEchoServer::Request& request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.headers.value("content-type").startsWith("multipart/form-data"));
    EXPECT_TRUE(request.body.contains("name=\"data\"; filename=\"job.gc\""));
    EXPECT_TRUE(request.body.contains("\r\n\r\nG0 X1\n\r\n"));
}

TEST(HttpTransport, NothingListeningGivesAnErrorResult)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); // loopback only, whatever the environment says
    Connection_HTTP_Sync transport;
    transport.setTarget(QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort()));
    const HttpResult result = transport.syncGet("status");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, QNetworkReply::ConnectionRefusedError);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.body.isEmpty());
}

// A controller's redirect to another host (127.0.0.2 here) would take the
// request and its body along: it is refused, and only redirects on the
// controller itself are followed.
TEST(HttpTransport, RedirectsLeaveOnlyForTheControllerItself)
{
    HttpEchoServer controller;
    HttpEchoServer elsewhere(HttpEchoServer::Transport::Plain, QHostAddress("127.0.0.2"));
    ASSERT_TRUE(elsewhere.isListening());
    for (const QByteArray path : {"/status", "/upload"})
        controller.setRedirect(path, elsewhere.url(path));
    controller.setRedirect("/moved", "/here");
    Connection_HTTP_Sync transport;
    transport.setTarget(QStringLiteral("127.0.0.1:%1").arg(controller.port()));

    const HttpResult get = requestWhileServing([&] { return transport.syncGet("status"); });
    const HttpResult post = requestWhileServing([&] { return transport.syncPostFile("upload", "job.gc", "G1 X5\n"); });
    for (const HttpResult& refused : {get, post}) {
        EXPECT_EQ(refused.error, QNetworkReply::InsecureRedirectError);
        EXPECT_TRUE(refused.errorText.contains(elsewhere.url("/"))) << refused.errorText.toStdString();
        EXPECT_TRUE(refused.body.isEmpty());
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    const HttpResult followed = requestWhileServing([&] { return transport.syncGet("moved"); });
    ASSERT_TRUE(followed.ok()) << followed.errorText.toStdString();
    EXPECT_EQ(followed.body, "/here");
}

// 512 MiB from the controller are refused at the body cap, whether the reply
// states its length or ends by closing; the server stops soon after the abort.
// The cap, not the deadline or the stall time-out, is under test.
TEST(HttpTransport, ReplyPastTheBodyCapIsRefused)
{
    constexpr qint64 hugeBody = qint64(512) << 20;
    for (const bool statesLength : {true, false}) {
        SCOPED_TRACE(statesLength ? "with Content-Length" : "ended by closing");
        HttpEchoServer server;
        server.setStreamedBody("/dump", hugeBody, statesLength);
        Connection_HTTP_Sync transport;
        withoutTimeLimits(transport);
        transport.setTarget(QStringLiteral("127.0.0.1:%1").arg(server.port()));
        const HttpResult result = requestWhileServing([&] { return transport.syncGet("dump"); });
        EXPECT_EQ(result.error, QNetworkReply::UnknownContentError);
        EXPECT_TRUE(result.errorText.contains("larger than 16 MiB")) << result.errorText.toStdString();
        EXPECT_TRUE(result.body.isEmpty());
        if (!statesLength) {
            EXPECT_GT(server.streamedBytes(), maxHttpBodyBytes);
        }
        EXPECT_LT(server.streamedBytes(), maxHttpBodyBytes + (qint64(32) << 20));
    }
}

// A controller that drips its answer, one byte at a time, keeps the transfer
// time-out from firing: the request still ends at its deadline, with a drip in
// the head or in the body, and not before it; the transport then serves the
// next request.
TEST(HttpTransport, ADrippingAnswerEndsAtTheRequestsDeadline)
{
    for (const auto drip : {FakeCubiioServer::Drip::Head, FakeCubiioServer::Drip::Body}) {
        SCOPED_TRACE(drip == FakeCubiioServer::Drip::Head ? "dripping head" : "dripping body");
        DrippingController rig(drip);
        rig.startSlowRequest();
        ASSERT_TRUE(rig.controller.waitForDrip(0, 3, 10000));
        rig.now = Connection_HTTP_Sync::replyDeadlineMs - 1;
        ASSERT_TRUE(rig.controller.waitForDrip(rig.controller.drippedBytes(), 3, 10000));
        EXPECT_TRUE(rig.running()) << "ended before its deadline";
        rig.now = Connection_HTTP_Sync::replyDeadlineMs;
        const HttpResult result = rig.slowResult();
        EXPECT_EQ(result.error, QNetworkReply::TimeoutError);
        EXPECT_TRUE(result.errorText.contains("within 5 s")) << result.errorText.toStdString();
        EXPECT_TRUE(result.body.isEmpty());
        EXPECT_TRUE(rig.transport.syncGet("status").ok());
    }
}

// A request aside (a stop) goes out on a connection of its own while another
// drips, and its answer comes without waiting for the other.
TEST(HttpTransport, ARequestAsideGoesOutWhileAnotherDrips)
{
    DrippingController rig(FakeCubiioServer::Drip::Body);
    rig.startSlowRequest();
    ASSERT_TRUE(rig.controller.waitForDrip(0, 3, 10000));
    std::promise<HttpResult> answered;
    rig.transport.getAside("stop", [&answered](const HttpResult& result) { answered.set_value(result); });
    std::future<HttpResult> aside = answered.get_future();
    ASSERT_EQ(aside.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const HttpResult stop = aside.get();
    ASSERT_TRUE(stop.ok()) << stop.errorText.toStdString();
    EXPECT_EQ(stop.body, R"({"success":true})");
    EXPECT_EQ(rig.controller.requests("stop").size(), 1);
    EXPECT_TRUE(rig.running()) << "the other request still drips";
    rig.now = Connection_HTTP_Sync::replyDeadlineMs;
    EXPECT_EQ(rig.slowResult().error, QNetworkReply::TimeoutError);
}

// A controller that floods its answer's header without end: the reader holds
// its limit of it and then ends the request at once, saying why, and closes its
// connection, before the deadline's clock (which stands still) could; the
// controller could send no more than the sockets' buffers hold, and a stop
// sent beside is answered. Destroying the transport closes a connection beside
// whose header still drips.
TEST(HttpTransport, AFloodedHeaderEndsItsRequestAtOnceAndHoldsNeitherTheStopNorTheTransport)
{
    // The most the system's buffers of one loopback connection take here
    // (net.ipv4.tcp_rmem and tcp_wmem: 32 and 4 MiB), and the reader's read-ahead.
    constexpr qint64 socketBuffersBytes = qint64(37) << 20;
    FakeCubiioServer controller;
    controller.setFlood("status");
    controller.setDrip("slow", FakeCubiioServer::Drip::Head);
    std::atomic<qint64> now{0};
    auto transport = std::make_unique<Connection_HTTP_Sync>();
    transport->setClock([&now] { return now.load(); });
    transport->setStallTimeout(60000);
    transport->setTarget(controller.address());
    std::future<HttpResult> status = std::async(std::launch::async, [&] { return transport->syncGet("status"); });
    ASSERT_EQ(status.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the flood went on";
    const HttpResult flooded = status.get();
    EXPECT_EQ(flooded.error, QNetworkReply::ProtocolFailure);
    EXPECT_TRUE(flooded.errorText.contains("header is longer than 64 KiB")) << flooded.errorText.toStdString();
    EXPECT_GE(controller.floodedBytes(), HttpReplyReader::maxHeaderBytes);
    EXPECT_LT(controller.floodedBytes(), socketBuffersBytes) << "the reader took what the controller sent";
    EXPECT_TRUE(controller.waitForOpenConnections(0, 30000)) << "the ended request keeps its connection";

    auto answered = std::make_shared<std::promise<HttpResult>>();
    transport->getAside("stop", [answered](const HttpResult& result) { answered->set_value(result); });
    std::future<HttpResult> aside = answered->get_future();
    ASSERT_EQ(aside.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the stop did not go out";
    const HttpResult stop = aside.get();
    EXPECT_TRUE(stop.ok()) << stop.errorText.toStdString();
    EXPECT_EQ(controller.requests("stop").size(), 1);

    // A request beside whose header drips, still going when the transport goes.
    transport->getAside("slow", [](const HttpResult&) {});
    ASSERT_TRUE(controller.waitForDrip(0, 3, 30000));
    ASSERT_EQ(controller.openConnections(), 1);
    transport.reset();
    EXPECT_TRUE(controller.waitForOpenConnections(0, 30000)) << "the dripping connection stays open";
}
