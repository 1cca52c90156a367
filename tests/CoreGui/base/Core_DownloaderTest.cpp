#include "HostileWebServer.h"
#include "HttpEchoServer.h"
#include "base/Core_Downloader.h"
#include "base/HttpRequestLimits.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Runs one download to its end and counts the complete signals.
struct DownloadRun {
    explicit DownloadRun(const QString& url, bool ownSiteOnly = false, int deadlineMs = httpReplyDeadlineMs)
    {
        downloader.setOwnSiteOnly(ownSiteOnly);
        downloader.setReplyDeadline(deadlineMs);
        QSignalSpy spy(&downloader, &Core_Downloader::complete);
        downloader.start(url);
        finished = spy.wait(20000);
        QCoreApplication::processEvents(); // a second signal would come from here
        completions = int(spy.count());
    }
    Core_Downloader downloader;
    bool finished = false;
    int completions = 0;
};

QByteArray pageLinkingTo(const QString& address)
{
    return "<html><body>Moved: <A HREF=\"" + address.toUtf8() + "\">here</A></body></html>";
}

} // namespace

TEST(Core_Downloader, PlainBodyArrivesWhole)
{
    HttpEchoServer server;
    server.setBody("/index.json", R"({"Home": "https://example.org/"})");
    DownloadRun run(server.url("/index.json"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.completions, 1);
    EXPECT_TRUE(run.downloader.success());
    EXPECT_TRUE(run.downloader.error().isEmpty());
    EXPECT_EQ(run.downloader.data(), R"({"Home": "https://example.org/"})");
}

TEST(Core_Downloader, LinkedPageIsFollowedOnceOnTheSameSite)
{
    HttpEchoServer server;
    server.setBody("/start", pageLinkingTo(server.url("/real.json")), "text/html");
    server.setBody("/real.json", "{\"a\": 1}");
    DownloadRun run(server.url("/start"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.completions, 1);
    EXPECT_TRUE(run.downloader.success()) << run.downloader.error().toStdString();
    EXPECT_EQ(run.downloader.data(), "{\"a\": 1}");
    EXPECT_EQ(server.requestCount("/start"), 1);
    EXPECT_EQ(server.requestCount("/real.json"), 1);
}

TEST(Core_Downloader, ChainOfFourLinksEndsInAnError)
{
    HttpEchoServer server;
    for (int i = 1; i <= 4; ++i)
        server.setBody("/hop" + QByteArray::number(i), pageLinkingTo(server.url("/hop" + QByteArray::number(i + 1))),
                       "text/html");
    server.setBody("/hop5", "{}");
    DownloadRun run(server.url("/hop1"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.completions, 1);
    EXPECT_FALSE(run.downloader.success());
    EXPECT_FALSE(run.downloader.error().isEmpty());
    EXPECT_TRUE(run.downloader.data().isEmpty());
    EXPECT_EQ(server.requests().size(), 1 + Core_Downloader::maxLinkHops);
    EXPECT_EQ(server.requestCount("/hop5"), 0);
}

TEST(Core_Downloader, LinksThatLeaveTheSiteAreNotFollowed)
{
    HttpEchoServer server;
    const QString port = QString::number(server.port());
    // "localhost" reaches the same server, so a followed link would show up there.
    const QString links[] = {
        "http://localhost:" + port + "/other",
        "https://127.0.0.1:" + port + "/other",
        "http://127.0.0.1:1/other",
        "file:///etc/passwd",
        "qrc:/res/icons/app.png",
        "data:application/json,{}",
        "/other",
    };
    for (const QString& link : links) {
        server.setBody("/start", pageLinkingTo(link), "text/html");
        const qsizetype before = server.requests().size();
        DownloadRun run(server.url("/start"));
        ASSERT_TRUE(run.finished) << link.toStdString();
        EXPECT_EQ(run.completions, 1) << link.toStdString();
        EXPECT_FALSE(run.downloader.success()) << link.toStdString();
        EXPECT_TRUE(run.downloader.data().isEmpty()) << link.toStdString();
        EXPECT_EQ(server.requests().size(), before + 1) << link.toStdString();
    }
    EXPECT_EQ(server.requestCount("/other"), 0);
}

TEST(Core_Downloader, BodiesWithoutAFullMarkerAreDeliveredUnchanged)
{
    HttpEchoServer server;
    const QByteArray bodies[] = {
        "<a href=\"" + server.baseAddress() + "/other\">lower case</a>",
        "<A HREF=\"" + server.baseAddress() + "/other no closing quote",
        "<A HREF=\"\"",
    };
    for (const QByteArray& body : bodies) {
        server.setBody("/page", body, "text/html");
        DownloadRun run(server.url("/page"));
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.downloader.success()) << body.constData();
        EXPECT_EQ(run.downloader.data(), body);
    }
    EXPECT_EQ(server.requestCount("/other"), 0);
}

// A redirect loop and a chain of redirects longer than the limit fail. In the chain, each hop
// to a path of its own, every allowed redirect is followed and none past the limit. A loop's
// count of requests cannot say so: the toolkit sends a redirected request a second time when
// the close of the connection before it comes late (this server closes each one after its
// answer), and the repeat looks like one more redirect.
TEST(Core_Downloader, HttpErrorsAndRedirectLoopsFail)
{
    HttpEchoServer server;
    server.setReply("/missing", {404, "<html>not here</html>", {}});
    server.setReply("/loop", {302, {}, {{"Location", "/loop"}}});
    const auto hop = [](int number) { return "/hop" + QByteArray::number(number); };
    for (int number = 0; number <= maxHttpRedirects + 1; ++number)
        server.setReply(hop(number), {302, {}, {{"Location", hop(number + 1)}}});
    for (const QByteArray& path : {QByteArray("/missing"), QByteArray("/loop"), hop(0)}) {
        DownloadRun run(server.url(path));
        ASSERT_TRUE(run.finished) << path.constData();
        EXPECT_EQ(run.completions, 1);
        EXPECT_FALSE(run.downloader.success()) << path.constData();
        EXPECT_FALSE(run.downloader.error().isEmpty());
        EXPECT_TRUE(run.downloader.data().isEmpty()) << path.constData();
    }
    EXPECT_GE(server.requestCount("/loop"), 1 + maxHttpRedirects);
    for (int number = 1; number <= maxHttpRedirects; ++number)
        EXPECT_GE(server.requestCount(hop(number)), 1) << "redirect " << number << " of " << maxHttpRedirects;
    EXPECT_EQ(server.requestCount(hop(maxHttpRedirects + 1)), 0) << "a redirect past the limit";
}

TEST(Core_Downloader, SelfSignedServerFails)
{
    HttpEchoServer server(HttpEchoServer::Transport::Tls);
    ASSERT_TRUE(server.isListening()) << "openssl could not make a certificate";
    server.setBody("/index.json", "{}");
    DownloadRun run(server.url("/index.json"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.completions, 1);
    EXPECT_FALSE(run.downloader.success());
    EXPECT_FALSE(run.downloader.error().isEmpty());
    EXPECT_TRUE(run.downloader.data().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(Core_Downloader, OversizedBodyFails)
{
    HttpEchoServer server;
    server.setBody("/huge", QByteArray(maxHttpBodyBytes + 1, 'x'), "application/octet-stream");
    DownloadRun run(server.url("/huge"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.completions, 1);
    EXPECT_FALSE(run.downloader.success());
    EXPECT_TRUE(run.downloader.data().isEmpty());
}

TEST(Core_Downloader, RestartsAfterComplete)
{
    HttpEchoServer server;
    server.setReply("/missing", {404, {}, {}});
    server.setBody("/ok", "ok", "text/plain");
    Core_Downloader downloader;
    QSignalSpy spy(&downloader, &Core_Downloader::complete);
    downloader.start(server.url("/missing"));
    ASSERT_TRUE(spy.wait(20000));
    EXPECT_FALSE(downloader.success());
    downloader.start(server.url("/ok"));
    ASSERT_TRUE(spy.wait(20000));
    EXPECT_TRUE(downloader.success());
    EXPECT_TRUE(downloader.error().isEmpty());
    EXPECT_EQ(downloader.data(), "ok");
}

// The maker's files come only over https from the address asked for: a
// trusted site's file arrives; an http address, a redirect to another host
// and a body above the cap fail, and the other host is never asked.
TEST(Core_Downloader, OwnSiteOnlyTakesHttpsFromTheSameSiteWithinTheCap)
{
    HttpEchoServer site(HttpEchoServer::Transport::Tls);
    HttpEchoServer elsewhere(HttpEchoServer::Transport::Tls, QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(site.isListening() && elsewhere.isListening()) << "openssl could not make a certificate";
    const TrustServerCertificate trustSite(site);
    const TrustServerCertificate trustElsewhere(elsewhere);
    site.setBody("/cv.json", R"({"version": "9.0.0"})");
    site.setRedirect("/moved", elsewhere.url("/cv.json"));
    elsewhere.setBody("/cv.json", R"({"version": "9.9.9"})");
    site.setStreamedBody("/huge", maxHttpBodyBytes + 1, true);
    HttpEchoServer plain;
    plain.setBody("/cv.json", R"({"version": "9.0.0"})");

    {
        DownloadRun run(site.url("/cv.json"), true);
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.downloader.success()) << run.downloader.error().toStdString();
        EXPECT_EQ(run.downloader.data(), R"({"version": "9.0.0"})");
    }
    struct Refused {
        const char* name;
        QString url;
    };
    for (const Refused& refused : {Refused{"http", plain.url("/cv.json")}, Refused{"redirect", site.url("/moved")},
                                   Refused{"oversize", site.url("/huge")}}) {
        DownloadRun run(refused.url, true);
        ASSERT_TRUE(run.finished) << refused.name;
        EXPECT_EQ(run.completions, 1) << refused.name;
        EXPECT_FALSE(run.downloader.success()) << refused.name;
        EXPECT_FALSE(run.downloader.error().isEmpty()) << refused.name;
        EXPECT_TRUE(run.downloader.data().isEmpty()) << refused.name;
    }
    EXPECT_TRUE(plain.requests().isEmpty()) << "an http address is never asked";
    EXPECT_TRUE(elsewhere.requests().isEmpty()) << "the other host is never asked";
    {
        DownloadRun run(site.url("/moved"));
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.downloader.success()) << "a web service's download may still move to another host";
    }
}

// A server that floods its reply's header, or drips its header or body,
// byte by byte, ends the download on its own, with its reason: the header at
// its limit, the drip at the reply's deadline; the connection is closed then,
// having taken no more than the sockets' buffers hold. A download deleted
// while its reply drips closes its connection too.
TEST(Core_Downloader, AFloodingOrDrippingServerEndsTheDownloadAndItsConnection)
{
    HostileWebServer server;
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {{"flood", "header is longer than 64 KiB"}, {"head", "no whole reply within 0.3 s"},
                 {"body", "no whole reply within 0.3 s"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DownloadRun run(server.url(c.path), false, 300);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.completions, 1);
        EXPECT_FALSE(run.downloader.success());
        EXPECT_TRUE(run.downloader.error().contains(c.reason)) << run.downloader.error().toStdString();
        EXPECT_TRUE(run.downloader.data().isEmpty());
        EXPECT_TRUE(server.waitForOpenConnections(0, 20000)) << "the ended download keeps its connection";
    }
    EXPECT_LT(server.floodedBytes(), HostileWebServer::socketBuffersBytes);

    auto dripping = std::make_unique<Core_Downloader>();
    dripping->start(server.url("body"));
    EXPECT_TRUE(server.closesItsConnectionWhenDeleted(std::move(dripping)));
}
