#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTcpServer>

#include <memory>

class QTcpSocket;

// A scripted HTTP server on a loopback address (127.0.0.1 unless told, a free
// port). A path given a reply (status, headers, body) gets that reply; every
// other request gets status 200 and its request target, exactly as it arrived,
// as the body. A path given a streamed body gets that many bytes, made as the
// connection drains and stopped when the client goes. Every request is
// recorded. With Tls it speaks HTTPS with a self-signed certificate made by
// openssl for its address, which clients must refuse.
class HttpEchoServer : public QObject
{
    Q_OBJECT
public:
    enum class Transport { Plain, Tls };

    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    struct Request {
        QByteArray method;
        QByteArray target;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit HttpEchoServer(Transport transport = Transport::Plain,
                            const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    ~HttpEchoServer() override;
    quint16 port() const { return server->serverPort(); }
    // "http://<address>:<port>" ("https://" with Tls).
    QByteArray baseAddress() const;
    // baseAddress() followed by the path (which starts with "/").
    QString url(const QByteArray& path) const;

    // Requests whose path (the target without its query) equals path get reply.
    void setReply(const QByteArray& path, const Reply& reply);
    // A 200 with the body and the content type.
    void setBody(const QByteArray& path, const QByteArray& body, const QByteArray& contentType = "application/json");
    // A 307 to location (a path here, or a whole address elsewhere).
    void setRedirect(const QByteArray& path, const QString& location);
    // A 200 whose body is size bytes 'x', sent as the connection drains, with
    // its Content-Length or (statesLength false) ended by closing.
    void setStreamedBody(const QByteArray& path, qint64 size, bool statesLength);
    // Body bytes of streamed replies handed to connections so far.
    qint64 streamedBytes() const { return streamed; }
    const QList<Request>& requests() const { return received; }
    // How many requests asked for the path.
    int requestCount(const QByteArray& path) const;
    // False when the Tls server could not be made (openssl missing).
    bool isListening() const { return server->isListening(); }
    // The Tls server's certificate; null for Plain.
    QSslCertificate certificate() const { return serverCertificate; }

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    void streamTo(QTcpSocket* socket, qint64 size, bool statesLength);

    Transport transport;
    QTemporaryDir certificateFolder;
    QSslCertificate serverCertificate;
    std::unique_ptr<QTcpServer> server;
    QMap<QByteArray, Reply> replies;
    struct Streamed {
        qint64 size = 0;
        bool statesLength = true;
    };
    QMap<QByteArray, Streamed> streamedReplies;
    qint64 streamed = 0;
    QList<Request> received;
};

// While it lives, the program's TLS clients trust the server's certificate as
// one signed by a certificate authority they know: its host name and dates are
// still checked and no TLS error is ignored, so an https client can be tested
// against the server as against a real site.
class TrustServerCertificate
{
public:
    explicit TrustServerCertificate(const HttpEchoServer& server);
    // Any server's certificate (a fake camera's, say).
    explicit TrustServerCertificate(const QSslCertificate& certificate);
    ~TrustServerCertificate();
    TrustServerCertificate(const TrustServerCertificate&) = delete;
    TrustServerCertificate& operator=(const TrustServerCertificate&) = delete;

private:
    QList<QSslCertificate> before;
};

// Fetches the URL with the toolkit's network access (as the transport does)
// and returns the reply body; empty on error or after 5 s.
QByteArray httpGet(const QUrl& url);
