#include "shell/LocalRequestServer.h"

#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>
#include <unistd.h>

namespace {
const QByteArray answerRefused = QByteArrayLiteral("!");
constexpr int liveServerWaitMs = 200;

// Whether a program answers at the socket file.
bool someoneListensAt(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    return probe.waitForConnected(liveServerWaitMs);
}
} // namespace

bool peerIsThisUser(const QLocalSocket* socket)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

LocalRequestServer::LocalRequestServer(Answer answer, QObject* parent) : QObject(parent), answer(std::move(answer))
{
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, &LocalRequestServer::acceptConnection);
}

bool LocalRequestServer::listen(const QString& path)
{
    if (server.isListening())
        return true;
    // The toolkit puts a user-access socket in place by renaming it over
    // whatever has the name: ask first whether a program still answers there.
    if (someoneListensAt(path)) {
        problem = QStringLiteral("another program listens there");
        return false;
    }
    QLocalServer::removeServer(path);
    if (!server.listen(path)) {
        problem = server.errorString();
        return false;
    }
    problem.clear();
    return true;
}

void LocalRequestServer::close()
{
    server.close();
}

void LocalRequestServer::acceptConnection()
{
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            qWarning("Refused a local connection from another user");
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        readRequest(socket);
    }
}

void LocalRequestServer::readRequest(QLocalSocket* socket)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return; // answered already
    const qint64 end = socket->peek(maxRequestBytes).indexOf('\n');
    if (end < 0) {
        if (socket->bytesAvailable() >= maxRequestBytes) {
            qWarning("Refused an overlong local request");
            socket->write(answerRefused + '\n');
            socket->disconnectFromServer();
        }
        return;
    }
    const QByteArray request = socket->read(end + 1).chopped(1);
    // One request per connection. The answer may run a dialog, whose event
    // loop can see the peer leave and its socket deleted: worked out inside
    // the socket's own readyRead, that would return into a deleted socket.
    // So it runs from a queued call, once the signal has returned, and holds
    // the socket only through a guard.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    QMetaObject::invokeMethod(
        this, [this, guard = QPointer<QLocalSocket>(socket), request] { answerRequest(guard, request); },
        Qt::QueuedConnection);
}

void LocalRequestServer::answerRequest(const QPointer<QLocalSocket>& socket, const QByteArray& request)
{
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return; // the peer left before its turn
    const QByteArray reply = answer(request);
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(reply + '\n');
    socket->disconnectFromServer();
}
