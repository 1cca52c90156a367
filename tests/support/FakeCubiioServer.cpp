#include "FakeCubiioServer.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// The part that lives in the server's thread.
class FakeCubiioServerCore : public QObject
{
public:
    explicit FakeCubiioServerCore(FakeCubiioServer& owner) : owner(owner) {}

    quint16 listen()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++owner.open;
                connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    --owner.open;
                    socket->deleteLater();
                });
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            }
        });
        return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
    }

    void close() { server.close(); }

private:
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const FakeCubiioServer::Request& request);
    void drip(QTcpSocket* socket, FakeCubiioServer::Drip drip);
    void flood(QTcpSocket* socket);

    FakeCubiioServer& owner;
    // A child, so that it moves to the thread with the core: its sockets (and
    // their drip timers) are then its children there, and go with the core.
    QTcpServer server{this};
};

// One request per connection: the head, then a Content-Length body.
void FakeCubiioServerCore::readFrom(QTcpSocket* socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0 || socket->property("taken").toBool())
        return;
    FakeCubiioServer::Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() - headEnd - 4 < length)
        return;
    socket->setProperty("taken", true);
    request.body = buffer.mid(headEnd + 4, length);
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype question = target.indexOf('?');
    request.path = (question < 0 ? target : target.left(question)).mid(1);
    if (question >= 0) {
        const QUrlQuery query(QString::fromLatin1(target.mid(question + 1)));
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
            request.query.insert(key.toUtf8(), value.toUtf8());
    }
    answer(socket, request);
}

void FakeCubiioServerCore::answer(QTcpSocket* socket, const FakeCubiioServer::Request& request)
{
    FakeCubiioServer::Answer reply{200, R"({"success":true})"};
    {
        QMutexLocker lock(&owner.mutex);
        owner.received.append(request);
        if (owner.hanging.contains(request.path))
            return;
        if (const auto dripping = owner.drips.constFind(request.path); dripping != owner.drips.cend()) {
            const FakeCubiioServer::Drip how = *dripping;
            lock.unlock();
            drip(socket, how);
            return;
        }
        if (owner.floods.contains(request.path)) {
            lock.unlock();
            flood(socket);
            return;
        }
        if (owner.rawReply) {
            socket->write(*owner.rawReply);
            socket->disconnectFromHost();
            return;
        }
        reply = owner.answers.value(request.path, reply);
    }
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                            " Status\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                            QByteArray::number(reply.body.size()) + "\r\n\r\n";
    socket->write(head + reply.body);
    socket->disconnectFromHost();
}

// The answer's bytes one at a time on a timer of the socket's, until the client goes.
void FakeCubiioServerCore::drip(QTcpSocket* socket, FakeCubiioServer::Drip drip)
{
    QByteArray start = "HTTP/1.1 200";
    if (drip == FakeCubiioServer::Drip::Body)
        start += " Status\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
    socket->write(start);
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [this, socket, drip] {
        socket->write(drip == FakeCubiioServer::Drip::Head ? "0" : " ");
        ++owner.dripped;
    });
    timer->start(FakeCubiioServer::dripIntervalMs);
}

// Header lines written whenever the socket's own buffer runs low: what the
// system takes is counted, and the server holds no more than one batch.
void FakeCubiioServerCore::flood(QTcpSocket* socket)
{
    static const QByteArray lines = "X-Flood: " + QByteArray(1000, 'f') + "\r\n";
    constexpr qint64 batch = 64 * 1024;
    const auto refill = [socket] {
        while (socket->bytesToWrite() < batch)
            socket->write(lines);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, [this, refill](qint64 bytes) {
        owner.flooded += bytes;
        refill();
    });
    socket->write("HTTP/1.1 200 OK\r\n");
    refill();
}

FakeCubiioServer::FakeCubiioServer()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); // loopback only
    answers = {
        {"status", {200, R"({"success":true,"value":{"isReady":true,"isBusy":false,"isPause":false}})"}},
        {"progress", {200, R"({"success":true,"value":{"isWorking":false,"progress":0}})"}},
        {"pos", {200, R"({"success":true,"value":{"x":0,"y":0}})"}},
        {"list-uploads", {200, R"({"success":true,"value":[]})"}},
    };
    thread.setObjectName(QStringLiteral("Fake Cubiio"));
    thread.start();
    core = std::make_unique<FakeCubiioServerCore>(*this);
    core->moveToThread(&thread);
    QMetaObject::invokeMethod(core.get(), [this] { port = core->listen(); }, Qt::BlockingQueuedConnection);
}

FakeCubiioServer::~FakeCubiioServer()
{
    // The server and its sockets belong to the thread: delete them there.
    FakeCubiioServerCore* c = core.release();
    QMetaObject::invokeMethod(c, [c] { delete c; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

QString FakeCubiioServer::address() const { return QStringLiteral("127.0.0.1:%1").arg(port); }

void FakeCubiioServer::setAnswer(const QByteArray& path, const QByteArray& body, int status)
{
    QMutexLocker lock(&mutex);
    answers.insert(path, {status, body});
}

void FakeCubiioServer::setRawReply(const QByteArray& bytes)
{
    QMutexLocker lock(&mutex);
    rawReply = bytes;
}

void FakeCubiioServer::setHang(const QByteArray& path, bool hang)
{
    QMutexLocker lock(&mutex);
    hanging.removeAll(path);
    if (hang)
        hanging.append(path);
}

void FakeCubiioServer::setDrip(const QByteArray& path, Drip drip)
{
    QMutexLocker lock(&mutex);
    drips.insert(path, drip);
}

void FakeCubiioServer::stopDrip(const QByteArray& path)
{
    QMutexLocker lock(&mutex);
    drips.remove(path);
}

void FakeCubiioServer::setFlood(const QByteArray& path)
{
    QMutexLocker lock(&mutex);
    floods.append(path);
}

bool FakeCubiioServer::waitForFlood(qint64 bytes, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (flooded.load() < bytes) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

bool FakeCubiioServer::waitForOpenConnections(int count, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (open.load() != count) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

bool FakeCubiioServer::waitForDrip(qint64 after, qint64 bytes, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (dripped.load() < after + bytes) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

QList<FakeCubiioServer::Request> FakeCubiioServer::requests() const
{
    QMutexLocker lock(&mutex);
    return received;
}

QList<FakeCubiioServer::Request> FakeCubiioServer::requests(const QByteArray& path) const
{
    QList<Request> matching;
    for (const Request& request : requests()) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

bool FakeCubiioServer::waitFor(const QByteArray& path, int timeoutMs, int occurrences) const
{
    QElapsedTimer clock;
    clock.start();
    while (requests(path).size() < occurrences) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}
