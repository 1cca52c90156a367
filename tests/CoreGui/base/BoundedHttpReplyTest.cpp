#include "base/BoundedHttpReply.h"

#include "HttpEchoServer.h"
#include "SelfSignedCertificate.h"
#include "TestWaits.h"

#include <gtest/gtest.h>

#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>
#include <optional>

namespace {

// A loopback server that answers each request with the bytes scripted for
// its path (a 404 for any other), then closes the connection unless the
// script keeps it open; it records each request's head. With Tls it speaks
// https with a self-signed certificate for 127.0.0.1 (certificate()).
class ScriptedHttpServer
{
public:
    struct Answer {
        QByteArray bytes;
        bool keepOpen = false;
    };
    enum class Transport { Plain, Tls };

    explicit ScriptedHttpServer(Transport transport = Transport::Plain)
    {
        if (transport == Transport::Tls) {
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            if (!makeSelfSignedCertificate(certificateFolder.path(), QHostAddress(QHostAddress::LocalHost), configuration))
                return; // never listens: the case stops at certificate()
            auto secure = std::make_unique<QSslServer>();
            secure->setSslConfiguration(configuration);
            secure->setHandshakeTimeout(std::numeric_limits<int>::max()); // however long a loaded machine takes
            serverCertificate = configuration.localCertificate();
            server = std::move(secure);
            scheme = "https://";
        }
        server->listen(QHostAddress::LocalHost, 0);
        // Over TLS a connection is pending once its handshake succeeded.
        QObject::connect(server.get(), &QTcpServer::pendingConnectionAvailable, server.get(), [this] {
            while (QTcpSocket* socket = server->nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
    }
    QString url(const QByteArray& path, const QString& login = {}) const
    {
        const QString userInfo = login.isEmpty() ? QString() : login + '@';
        return scheme + userInfo + QStringLiteral("127.0.0.1:%1").arg(server->serverPort()) + QString::fromLatin1(path);
    }
    quint16 port() const { return server->serverPort(); }
    QSslCertificate certificate() const { return serverCertificate; }
    // The target of each request, in turn.
    QList<QByteArray> targets() const
    {
        QList<QByteArray> paths;
        for (const QByteArray& head : heads)
            paths.append(head.split(' ').value(1));
        return paths;
    }

    QMap<QByteArray, Answer> answers;
    QList<QByteArray> heads;

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& pending = partial[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QByteArray head = pending.left(pending.indexOf("\r\n\r\n"));
        partial.remove(socket);
        heads.append(head);
        const QByteArray path = head.split(' ').value(1);
        const Answer answer = answers.value(path, {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false});
        socket->write(answer.bytes);
        if (!answer.keepOpen)
            socket->disconnectFromHost();
    }

    QTemporaryDir certificateFolder;
    QSslCertificate serverCertificate;
    std::unique_ptr<QTcpServer> server = std::make_unique<QTcpServer>();
    QString scheme = "http://";
    QMap<QTcpSocket*, QByteArray> partial;
};

struct Outcome {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    QByteArray body;
    int finishes = 0;
    QUrl url;
    QByteArray loginScheme;
};

Outcome fetch(QNetworkRequest request, int maxRedirects = 5)
{
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setTransferTimeout(kEventWaitMs);
    auto reply = std::make_unique<BoundedHttpReply>(request, QByteArray());
    Outcome outcome;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] { outcome.body += reply->readAll(); });
    QObject::connect(reply.get(), &QNetworkReply::finished, [&] { ++outcome.finishes; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.finishes > 0; }, kEventWaitMs));
    QCoreApplication::processEvents(); // a second finish would come now
    outcome.error = reply->error();
    outcome.errorText = reply->errorString();
    outcome.url = reply->url();
    outcome.loginScheme = reply->loginScheme();
    return outcome;
}

Outcome fetch(const QString& address, int maxRedirects = 5)
{
    return fetch(QNetworkRequest{QUrl(address)}, maxRedirects);
}

} // namespace

// What the camera answers, and what the reply makes of it: the body, the
// toolkit's error for it, and the requests that went out.
TEST(BoundedHttpReply, EachAnswerEndsTheReplyAsTheToolkitWould)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); // loopback only
    using E = QNetworkReply::NetworkError;
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\njpeg";
    const struct {
        const char* name;
        QMap<QByteArray, ScriptedHttpServer::Answer> answers;
        QString login;
        E error;
        QByteArray body;
        QList<QByteArray> paths; // the requests' targets
    } cases[] = {
        {"a stated length, the connection kept open", {{"/a", {ok, true}}}, {}, E::NoError, "jpeg", {"/a"}},
        {"chunked", {{"/a", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\njp\r\n2\r\neg\r\n0\r\n\r\n", true}}},
         {}, E::NoError, "jpeg", {"/a"}},
        {"a redirect to the same camera", {{"/a", {"HTTP/1.1 302 Found\r\nLocation: /b\r\n\r\n"}}, {"/b", {ok}}}, {},
         E::NoError, "jpeg", {"/a", "/b"}},
        {"a redirect with a body", {{"/a", {"HTTP/1.1 301 Moved\r\nLocation: /b\r\nContent-Length: 5\r\n\r\nmoved"}},
                                    {"/b", {ok}}},
         {}, E::NoError, "jpeg", {"/a", "/b"}},
        {"a redirect elsewhere", {{"/a", {"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:9/b\r\n\r\n"}}}, {},
         E::InsecureRedirectError, "", {"/a"}},
        {"redirects without end", {{"/a", {"HTTP/1.1 307 Again\r\nLocation: /a\r\n\r\n"}}}, {},
         E::TooManyRedirectsError, "", {"/a", "/a", "/a"}},
        {"not found", {}, {}, E::ContentNotFoundError, "", {"/a"}},
        {"a Basic login asked", {{"/a", {"HTTP/1.1 401 No\r\nWWW-Authenticate: Basic realm=\"c\"\r\n\r\n"}}},
         "viewer:s3cret", E::AuthenticationRequiredError, "", {"/a", "/a"}},
        {"an NTLM login asked", {{"/a", {"HTTP/1.1 401 No\r\nWWW-Authenticate: NTLM\r\nContent-Length: 3\r\n\r\nbad"}}},
         "viewer:s3cret", E::AuthenticationRequiredError, "", {"/a"}},
        {"not HTTP", {{"/a", {"SSH-2.0-OpenSSH\r\n\r\n"}}}, {}, E::ProtocolFailure, "", {"/a"}},
        {"a redirect that names no address", {{"/a", {"HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n"}}}, {},
         E::ProtocolUnknownError, "", {"/a"}},
        {"a header of 9 KB", {{"/a", {"HTTP/1.1 200 OK\r\nX-Note: " + QByteArray(9000, 'n') + "\r\n" + ok.mid(17)}}},
         {}, E::NoError, "jpeg", {"/a"}},
        // Kept open: only the limit can end it before the wait.
        {"a header past the limit", {{"/a", {"HTTP/1.1 200 OK\r\n" + QByteArray("X-Note: n\r\n").repeated(8000), true}}},
         {}, E::ProtocolFailure, "", {"/a"}},
        {"cut short", {{"/a", {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\njpeg"}}}, {}, E::RemoteHostClosedError,
         "jpeg", {"/a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer camera;
        camera.answers = c.answers;
        const Outcome outcome = fetch(camera.url("/a", c.login), 2);
        EXPECT_EQ(outcome.error, c.error) << qPrintable(outcome.errorText);
        EXPECT_EQ(outcome.body, c.body);
        EXPECT_EQ(outcome.finishes, 1);
        EXPECT_EQ(camera.targets(), c.paths);
        EXPECT_FALSE(outcome.errorText.contains("s3cret")) << qPrintable(outcome.errorText);
    }
}

// An https camera is read over TLS with its certificate checked: one the
// system trusts gives the picture whole and may redirect on the same
// camera; one it does not trust ends the reply with the toolkit's handshake
// error before a request goes out; a redirect to http is another origin.
TEST(BoundedHttpReply, AnHttpsCameraIsReadOverTlsWithItsCertificateChecked)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    using E = QNetworkReply::NetworkError;
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\njpeg";
    const struct {
        const char* name;
        QMap<QByteArray, ScriptedHttpServer::Answer> answers;
        bool trusted;
        E error;
        QByteArray body;
        QList<QByteArray> paths; // the requests' targets
        QString errorText;       // how the error text starts
    } cases[] = {
        {"a picture", {{"/a", {ok}}}, true, E::NoError, "jpeg", {"/a"}, {}},
        {"a picture, the connection kept open", {{"/a", {ok, true}}}, true, E::NoError, "jpeg", {"/a"}, {}},
        {"a redirect on the same camera", {{"/a", {"HTTP/1.1 302 Found\r\nLocation: /b\r\n\r\n"}}, {"/b", {ok}}}, true,
         E::NoError, "jpeg", {"/a", "/b"}, {}},
        {"a redirect to http on the same host and port",
         {{"/a", {"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:PORT/b\r\n\r\n"}}, {"/b", {ok}}}, true,
         E::InsecureRedirectError, "", {"/a"}, "Insecure redirect"},
        {"a certificate the system does not trust", {{"/a", {ok}}}, false, E::SslHandshakeFailedError, "", {},
         "SSL handshake failed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer camera(ScriptedHttpServer::Transport::Tls);
        ASSERT_FALSE(camera.certificate().isNull()) << "openssl made no certificate";
        for (auto answer = c.answers.cbegin(); answer != c.answers.cend(); ++answer) {
            ScriptedHttpServer::Answer scripted = answer.value();
            scripted.bytes.replace("PORT", QByteArray::number(camera.port()));
            camera.answers.insert(answer.key(), scripted);
        }
        std::optional<TrustServerCertificate> trust;
        if (c.trusted)
            trust.emplace(camera.certificate());
        const Outcome outcome = fetch(camera.url("/a"));
        EXPECT_EQ(outcome.error, c.error) << qPrintable(outcome.errorText);
        if (!c.errorText.isEmpty()) {
            EXPECT_TRUE(outcome.errorText.startsWith(c.errorText)) << qPrintable(outcome.errorText);
        }
        EXPECT_EQ(outcome.body, c.body);
        EXPECT_EQ(outcome.finishes, 1);
        EXPECT_EQ(camera.targets(), c.paths);
    }
}

// The request names the camera, asks it to close the connection, and offers
// the address's login only once the camera asked for it; a scheme the
// reply does not answer is named for the toolkit.
TEST(BoundedHttpReply, TheLoginGoesOnlyWhereItWasAskedFor)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    ScriptedHttpServer camera;
    camera.answers["/a?x=1"] = {"HTTP/1.1 401 No\r\nWWW-Authenticate: Basic realm=\"c\"\r\n\r\n"};
    fetch(camera.url("/a?x=1", "viewer:s3cret"));
    ASSERT_EQ(camera.heads.size(), 2);
    EXPECT_TRUE(camera.heads[0].startsWith("GET /a?x=1 HTTP/1.1\r\n"));
    EXPECT_TRUE(camera.heads[0].contains(QStringLiteral("\r\nHost: 127.0.0.1:%1").arg(camera.port()).toLatin1()));
    EXPECT_TRUE(camera.heads[0].contains("\r\nConnection: close"));
    EXPECT_FALSE(camera.heads[0].contains("Authorization"));
    EXPECT_TRUE(camera.heads[1].contains("\r\nAuthorization: Basic " + QByteArray("viewer:s3cret").toBase64()));

    camera.heads.clear();
    camera.answers["/a"] = {"HTTP/1.1 401 No\r\nWWW-Authenticate: Negotiate\r\nWWW-Authenticate: Basic realm=\"c\"\r\n\r\n"};
    const Outcome negotiate = fetch(camera.url("/a", "viewer:s3cret"));
    EXPECT_EQ(negotiate.loginScheme, "negotiate") << "the toolkit's choice, the strongest scheme";
    EXPECT_EQ(camera.heads.size(), 1);
}

TEST(BoundedHttpReply, AnAbortEndsTheReplyOnce)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    ScriptedHttpServer camera;
    camera.answers["/a"] = {"HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=f\r\n\r\n--f\r\n", true};
    QNetworkRequest request{QUrl(camera.url("/a"))};
    BoundedHttpReply reply(request, QByteArray());
    int finishes = 0;
    QObject::connect(&reply, &QNetworkReply::finished, [&] { ++finishes; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply.bytesAvailable() > 0; }, kEventWaitMs));
    EXPECT_EQ(reply.header(QNetworkRequest::ContentTypeHeader).toString(),
              "multipart/x-mixed-replace; boundary=f");
    EXPECT_EQ(reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    reply.abort();
    reply.abort();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(reply.error(), QNetworkReply::OperationCanceledError);
    EXPECT_TRUE(reply.isFinished());
}

// The request's own fields go out as they are, to its own site only: a web
// service's request (NoLessSafe) follows a redirect to another site without
// them or the login, never from https down to http, and a field that would
// break the request's lines sends nothing. A header past the limit is named.
TEST(BoundedHttpReply, TheRequestsFieldsGoOnlyToItsOwnSite)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\njpeg";
    ScriptedHttpServer site;
    ScriptedHttpServer elsewhere;
    elsewhere.answers["/b"] = {ok};
    site.answers["/a"] = {"HTTP/1.1 302 Found\r\nLocation: " + elsewhere.url("/b").toLatin1() + "\r\n\r\n"};
    site.answers["/own"] = {ok};
    const auto request = [](const QString& address, QNetworkRequest::RedirectPolicy policy) {
        QNetworkRequest made{QUrl(address)};
        made.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policy);
        made.setRawHeader("X-Token", "abc");
        made.setRawHeader("User-Agent", "Corvane");
        return made;
    };

    const Outcome own = fetch(request(site.url("/own"), QNetworkRequest::SameOriginRedirectPolicy));
    EXPECT_EQ(own.error, QNetworkReply::NoError) << qPrintable(own.errorText);
    ASSERT_EQ(site.heads.size(), 1);
    EXPECT_TRUE(site.heads[0].contains("\r\nX-Token: abc")) << site.heads[0].constData();
    EXPECT_TRUE(site.heads[0].contains("\r\nUser-Agent: Corvane"));
    EXPECT_EQ(site.heads[0].count("User-Agent"), 1);

    const Outcome moved = fetch(request(site.url("/a", "viewer:s3cret"), QNetworkRequest::NoLessSafeRedirectPolicy));
    EXPECT_EQ(moved.error, QNetworkReply::NoError) << qPrintable(moved.errorText);
    EXPECT_EQ(moved.body, "jpeg");
    ASSERT_EQ(elsewhere.heads.size(), 1);
    EXPECT_FALSE(elsewhere.heads[0].contains("X-Token"));
    EXPECT_FALSE(moved.url.toString().contains("s3cret")) << qPrintable(moved.url.toString());

    const Outcome kept = fetch(request(site.url("/a"), QNetworkRequest::SameOriginRedirectPolicy));
    EXPECT_EQ(kept.error, QNetworkReply::InsecureRedirectError);
    EXPECT_EQ(elsewhere.heads.size(), 1) << "a controller's request stays on its site";

    ScriptedHttpServer secure(ScriptedHttpServer::Transport::Tls);
    ASSERT_FALSE(secure.certificate().isNull()) << "openssl made no certificate";
    const TrustServerCertificate trust(secure.certificate());
    secure.answers["/a"] = {"HTTP/1.1 302 Found\r\nLocation: " + elsewhere.url("/b").toLatin1() + "\r\n\r\n"};
    const Outcome down = fetch(request(secure.url("/a"), QNetworkRequest::NoLessSafeRedirectPolicy));
    EXPECT_EQ(down.error, QNetworkReply::InsecureRedirectError) << "https to http";
    EXPECT_EQ(elsewhere.heads.size(), 1);

    QNetworkRequest broken = request(site.url("/own"), QNetworkRequest::SameOriginRedirectPolicy);
    broken.setRawHeader("X-Token", "abc\r\nX-Injected: 1");
    const qsizetype before = site.heads.size();
    EXPECT_EQ(fetch(broken).error, QNetworkReply::ProtocolFailure);
    EXPECT_EQ(site.heads.size(), before) << "nothing was sent";

    site.answers["/long"] = {"HTTP/1.1 200 OK\r\n" + QByteArray("X-Note: n\r\n").repeated(8000), true};
    const Outcome tooLong = fetch(site.url("/long"));
    EXPECT_EQ(tooLong.error, QNetworkReply::ProtocolFailure);
    EXPECT_TRUE(tooLong.errorText.contains("header is longer than 64 KiB")) << qPrintable(tooLong.errorText);
}
