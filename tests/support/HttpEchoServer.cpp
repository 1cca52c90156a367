#include "HttpEchoServer.h"

#include "SelfSignedCertificate.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

constexpr qint64 streamPieceBytes = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

HttpEchoServer::HttpEchoServer(Transport transport_, const QHostAddress& address) : transport(transport_)
{
    Q_ASSERT(address.isLoopback()); // tests never listen beyond loopback
    // Loopback only, whatever the environment's proxy settings say.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    if (transport == Transport::Tls) {
        auto tls = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        if (!makeSelfSignedCertificate(certificateFolder.path(), address, configuration)) {
            server = std::make_unique<QTcpServer>(); // never listens: isListening() says why tests stop
            return;
        }
        serverCertificate = configuration.localCertificate();
        tls->setSslConfiguration(configuration);
        server = std::move(tls);
    } else {
        server = std::make_unique<QTcpServer>();
    }
    // With TLS a connection is pending only once its handshake succeeded.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, &HttpEchoServer::accept);
    server->listen(address, 0);
}

HttpEchoServer::~HttpEchoServer() = default;

TrustServerCertificate::TrustServerCertificate(const HttpEchoServer& server)
    : TrustServerCertificate(server.certificate())
{
}

TrustServerCertificate::TrustServerCertificate(const QSslCertificate& certificate)
    : before(QSslConfiguration::defaultConfiguration().caCertificates())
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(before + QList<QSslCertificate>{certificate});
    QSslConfiguration::setDefaultConfiguration(configuration);
}

TrustServerCertificate::~TrustServerCertificate()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(before);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

QByteArray HttpEchoServer::baseAddress() const
{
    return (transport == Transport::Tls ? "https://" : "http://") + server->serverAddress().toString().toLatin1() + ':'
           + QByteArray::number(port());
}

QString HttpEchoServer::url(const QByteArray& path) const
{
    return QString::fromLatin1(baseAddress() + path);
}

void HttpEchoServer::setReply(const QByteArray& path, const Reply& reply)
{
    replies.insert(path, reply);
}

void HttpEchoServer::setBody(const QByteArray& path, const QByteArray& body, const QByteArray& contentType)
{
    setReply(path, {200, body, {{"Content-Type", contentType}}});
}

void HttpEchoServer::setRedirect(const QByteArray& path, const QString& location)
{
    setReply(path, {307, {}, {{"Location", location.toUtf8()}}});
}

void HttpEchoServer::setStreamedBody(const QByteArray& path, qint64 size, bool statesLength)
{
    streamedReplies.insert(path, {size, statesLength});
}

int HttpEchoServer::requestCount(const QByteArray& path) const
{
    return int(std::count_if(received.cbegin(), received.cend(),
                             [&](const Request& r) { return r.target.split('?').first() == path; }));
}

void HttpEchoServer::accept()
{
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

// Collects one request (head and a Content-Length body), then answers it.
void HttpEchoServer::readFrom(QTcpSocket* socket)
{
    if (socket->property("answered").toBool())
        return;
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() == 3) {
        request.method = requestLine[0];
        request.target = requestLine[1];
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() - headEnd - 4 < length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    socket->setProperty("answered", true);
    received.append(request);
    answer(socket, request);
}

void HttpEchoServer::answer(QTcpSocket* socket, const Request& request)
{
    const QByteArray path = request.target.split('?').first();
    if (const auto streamedReply = streamedReplies.constFind(path); streamedReply != streamedReplies.cend()) {
        streamTo(socket, streamedReply->size, streamedReply->statesLength);
        return;
    }
    const Reply reply = replies.value(path, Reply{200, request.target, {{"Content-Type", "text/plain"}}});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    socket->write(head + reply.body);
    socket->disconnectFromHost();
}

// Keeps a few pieces queued on the socket, so the body is never held whole;
// a client that aborts closes the connection and the writing ends with it.
void HttpEchoServer::streamTo(QTcpSocket* socket, qint64 size, bool statesLength)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    if (statesLength)
        head += "Content-Length: " + QByteArray::number(size) + "\r\n";
    socket->write(head + "\r\n");
    const QByteArray piece(streamPieceBytes, 'x');
    auto left = std::make_shared<qint64>(size);
    auto pump = [this, socket, left, piece] {
        const auto connected = [socket] { return socket->state() == QAbstractSocket::ConnectedState; };
        while (*left > 0 && connected() && socket->bytesToWrite() < 4 * streamPieceBytes) {
            const qint64 n = std::min(*left, streamPieceBytes);
            socket->write(piece.constData(), n);
            *left -= n;
            streamed += n;
        }
        if (*left == 0)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, this, pump);
    pump();
}

QByteArray httpGet(const QUrl& url)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy); // loopback only, whatever the environment says
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->isFinished() && reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    delete reply;
    return body;
}
