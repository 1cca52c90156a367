#include "laser/transport/Connection_HTTP_Sync.h"
#include "HttpEchoServer.h"
#include "NetworkPeers.h"
#include "base/HttpRequestLimits.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkProxy>

#include <functional>
#include <thread>

namespace {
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
TEST(HttpTransport, ReplyPastTheBodyCapIsRefused)
{
    constexpr qint64 hugeBody = qint64(512) << 20;
    for (const bool statesLength : {true, false}) {
        SCOPED_TRACE(statesLength ? "with Content-Length" : "ended by closing");
        HttpEchoServer server;
        server.setStreamedBody("/dump", hugeBody, statesLength);
        Connection_HTTP_Sync transport;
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
