#include "HostileWebServer.h"
#include "HttpEchoServer.h"
#include "base/Core_NetworkRequest.h"
#include "base/HttpRequestLimits.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Notes the request's signals in the order they come.
struct SignalLog {
    explicit SignalLog(Core_NetworkRequest& request)
    {
        QObject::connect(&request, &Core_NetworkRequest::requestError, &request,
                         [this](QNetworkReply::NetworkError code) { events.append("error " + QString::number(code)); });
        QObject::connect(&request, &Core_NetworkRequest::requestComplete, &request, [this, &request](int status) {
            events.append("complete " + QString::number(status));
            response = request.response();
        });
    }
    QStringList events;
    QString response;
};

bool waitForComplete(Core_NetworkRequest& request)
{
    QSignalSpy spy(&request, &Core_NetworkRequest::requestComplete);
    return spy.wait(20000);
}

QString errorEvent(QNetworkReply::NetworkError code)
{
    return "error " + QString::number(code);
}

} // namespace

TEST(Core_NetworkRequest, StatusesReachTheCaller)
{
    HttpEchoServer server;
    server.setBody("/ok", "caf\xc3\xa9", "text/plain");
    server.setReply("/empty", {204, {}, {}});
    server.setReply("/missing", {404, "<html>missing</html>", {}});
    server.setReply("/moved", {302, "<html>moved</html>", {}}); // no Location: nothing to follow
    server.setReply("/followed", {302, {}, {{"Location", "/ok"}}});
    struct Case {
        QByteArray path;
        QStringList events;
        QString response;
        int requests;
    };
    const Case cases[] = {
        {"/ok", {"complete 200"}, QString::fromUtf8("caf\xc3\xa9"), 1},
        {"/empty", {"complete 204"}, {}, 1},
        {"/missing", {errorEvent(QNetworkReply::ContentNotFoundError), "complete 404"}, {}, 1},
        {"/moved", {errorEvent(QNetworkReply::ProtocolUnknownError), "complete 302"}, {}, 1},
        {"/followed", {"complete 200"}, QString::fromUtf8("caf\xc3\xa9"), 2},
    };
    for (const Case& c : cases) {
        Core_NetworkRequest request;
        SignalLog log(request);
        const qsizetype before = server.requests().size();
        request.get(server.url(c.path));
        ASSERT_TRUE(waitForComplete(request)) << c.path.constData();
        QCoreApplication::processEvents();
        EXPECT_EQ(log.events, c.events) << c.path.constData();
        EXPECT_EQ(log.response, c.response) << c.path.constData();
        EXPECT_EQ(request.response(), c.response) << c.path.constData();
        EXPECT_EQ(server.requests().size() - before, c.requests) << c.path.constData();
    }
}

TEST(Core_NetworkRequest, HeadersGoOnEveryRequest)
{
    HttpEchoServer server;
    Core_NetworkRequest request;
    request.setHeaders({{"X-Token", "abc"}, {"Content-Type", "application/json"}});
    request.get(server.url("/a"));
    ASSERT_TRUE(waitForComplete(request));
    request.postForm(server.url("/b"), {});
    ASSERT_TRUE(waitForComplete(request));
    ASSERT_EQ(server.requests().size(), 2);
    for (const HttpEchoServer::Request& received : server.requests()) {
        EXPECT_EQ(received.headers.value("x-token"), "abc");
        EXPECT_EQ(received.headers.value("content-type"), "application/json");
    }
}

TEST(Core_NetworkRequest, PostFileSendsTheFileExactly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("job.gc");
    QByteArray content("G0 X1\r\n\x00\xff binary", 17);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    HttpEchoServer server;
    Core_NetworkRequest request;
    request.postFile(server.url("/upload"), path);
    ASSERT_TRUE(waitForComplete(request));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, "POST");
    EXPECT_EQ(server.requests().first().body, content);
}

TEST(Core_NetworkRequest, PostFileOfAMissingFileSendsNothing)
{
    QTemporaryDir folder;
    HttpEchoServer server;
    Core_NetworkRequest request;
    SignalLog log(request);
    request.postFile(server.url("/upload"), folder.filePath("gone.gc"));
    ASSERT_TRUE(waitForComplete(request));
    EXPECT_EQ(log.events, QStringList({errorEvent(QNetworkReply::ContentNotFoundError), "complete 0"}));
    EXPECT_TRUE(request.response().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(Core_NetworkRequest, PostFormEncodesEveryReservedCharacter)
{
    HttpEchoServer server;
    Core_NetworkRequest request;
    request.postForm(server.url("/form"), {{"b", "x+y & z=1"}, {"a", "Gr\u00fc\u00dfe #%"}});
    ASSERT_TRUE(waitForComplete(request));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, "POST");
    EXPECT_EQ(server.requests().first().body, "a=Gr%C3%BC%C3%9Fe%20%23%25&b=x%2By%20%26%20z%3D1");
    EXPECT_EQ(server.requests().first().headers.value("content-type"), "application/x-www-form-urlencoded");
}

TEST(Core_NetworkRequest, SelfSignedServerFails)
{
    HttpEchoServer server(HttpEchoServer::Transport::Tls);
    ASSERT_TRUE(server.isListening());
    Core_NetworkRequest request;
    SignalLog log(request);
    request.get(server.url("/status"));
    ASSERT_TRUE(waitForComplete(request));
    ASSERT_EQ(log.events.size(), 2);
    EXPECT_TRUE(log.events.first().startsWith("error ")) << log.events.join(", ").toStdString();
    EXPECT_EQ(log.events.last(), "complete 0");
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(Core_NetworkRequest, NewRequestAbandonsTheRunningOne)
{
    HttpEchoServer server;
    server.setBody("/second", "second", "text/plain");
    Core_NetworkRequest request;
    SignalLog log(request);
    request.get(server.url("/first"));
    request.get(server.url("/second"));
    ASSERT_TRUE(waitForComplete(request));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.events, QStringList({"complete 200"}));
    EXPECT_EQ(request.response(), "second");
}

TEST(Core_NetworkRequest, RequestAfterAFailedPostReportsOnlyItself)
{
    QTemporaryDir folder;
    HttpEchoServer server;
    server.setBody("/next", "next", "text/plain");
    Core_NetworkRequest request;
    SignalLog log(request);
    request.postFile(server.url("/upload"), folder.filePath("gone.gc"));
    request.get(server.url("/next"));
    ASSERT_TRUE(waitForComplete(request));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.events, QStringList({"complete 200"}));
    EXPECT_EQ(request.response(), "next");
}

// 512 MiB are cut off at the body cap, stated or not, and the server stops soon after.
TEST(Core_NetworkRequest, BodiesPastTheCapFail)
{
    for (const bool statesLength : {true, false}) {
        SCOPED_TRACE(statesLength ? "with Content-Length" : "ended by closing");
        HttpEchoServer server;
        server.setStreamedBody("/dump", qint64(512) << 20, statesLength);
        Core_NetworkRequest request;
        SignalLog log(request);
        request.get(server.url("/dump"));
        ASSERT_TRUE(waitForComplete(request));
        QCoreApplication::processEvents();
        EXPECT_EQ(log.events, QStringList({errorEvent(QNetworkReply::OperationCanceledError), "complete 200"}));
        EXPECT_TRUE(request.response().isEmpty());
        EXPECT_LT(server.streamedBytes(), maxHttpBodyBytes + (qint64(32) << 20));
    }
}

// A server that floods its reply's header, or drips its header or body,
// byte by byte, ends the request on its own: the header at its limit, the
// drip at the reply's deadline, each with its error, and the connection is
// closed then, having taken no more than the sockets' buffers hold. Deleting a
// request while its reply drips closes its connection too.
TEST(Core_NetworkRequest, AFloodingOrDrippingServerEndsTheRequestAndItsConnection)
{
    HostileWebServer server;
    const struct {
        const char* path;
        QNetworkReply::NetworkError error;
        int status;
    } cases[] = {
        {"flood", QNetworkReply::ProtocolFailure, 0},
        {"head", QNetworkReply::TimeoutError, 0},
        {"body", QNetworkReply::TimeoutError, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Core_NetworkRequest request;
        request.setReplyDeadline(300);
        SignalLog log(request);
        request.get(server.url(c.path));
        ASSERT_TRUE(waitForComplete(request));
        QCoreApplication::processEvents();
        EXPECT_EQ(log.events, QStringList({errorEvent(c.error), "complete " + QString::number(c.status)}));
        EXPECT_TRUE(request.response().isEmpty());
        EXPECT_TRUE(server.waitForOpenConnections(0, 20000)) << "the ended request keeps its connection";
    }
    EXPECT_LT(server.floodedBytes(), HostileWebServer::socketBuffersBytes);

    auto dripping = std::make_unique<Core_NetworkRequest>();
    dripping->get(server.url("body"));
    EXPECT_TRUE(server.closesItsConnectionWhenDeleted(std::move(dripping)));
}
