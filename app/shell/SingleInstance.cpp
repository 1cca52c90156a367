#include "shell/SingleInstance.h"

#include "shell/CommandLine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

namespace {
const QByteArray loadFileCommand = QByteArrayLiteral("LOADFILE:");
const QByteArray answerOk = QByteArrayLiteral("OK");
const QByteArray answerRefused = QByteArrayLiteral("!");
const QByteArray answerUnknown = QByteArrayLiteral("?");
// A request longer than any path the system can open is not read further.
constexpr qint64 maxRequestBytes = 64 * 1024;
constexpr int connectRetryMs = 100;

bool firstInstance = false;

// Project files and the art formats the program imports.
bool hasOpenableSuffix(const QFileInfo& file)
{
    static const QSet<QString> suffixes{
        QStringLiteral("qvpj"), QStringLiteral("qvpj2"), QStringLiteral("qvt"),  QStringLiteral("ai"),
        QStringLiteral("pdf"),  QStringLiteral("sc"),    QStringLiteral("scpro2"), QStringLiteral("dxf"),
        QStringLiteral("gc"),   QStringLiteral("gcode"), QStringLiteral("nc"),   QStringLiteral("hpgl"),
        QStringLiteral("plt"),  QStringLiteral("rd"),    QStringLiteral("svg"),  QStringLiteral("bmp"),
        QStringLiteral("jpg"),  QStringLiteral("jpeg"),  QStringLiteral("png"),  QStringLiteral("gif"),
        QStringLiteral("tif"),  QStringLiteral("tiff"),  QStringLiteral("tga"),  QStringLiteral("webp"),
    };
    return suffixes.contains(file.suffix().toLower());
}

// The socket lives in the user's own runtime folder; the peer check also
// refuses a peer of another user should the folder's rights be wider.
bool peerIsThisUser(const QLocalSocket* socket)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

// The path a later start may hand over, or empty with the reason.
QString acceptedPath(const QString& path, QString* reason)
{
    const QFileInfo file(path);
    if (!file.isAbsolute())
        *reason = QStringLiteral("not an absolute path");
    else if (!file.isFile())
        *reason = QStringLiteral("not an existing regular file");
    else if (!hasOpenableSuffix(file))
        *reason = QStringLiteral("not a project or art file");
    else
        return file.absoluteFilePath();
    return {};
}

// Connects within the deadline; the running copy may still be starting to listen.
bool connectBefore(QLocalSocket& socket, const QString& serverPath, const QDeadlineTimer& deadline)
{
    for (;;) {
        socket.connectToServer(serverPath);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            return true;
        if (deadline.remainingTime() <= connectRetryMs)
            return false;
        QThread::msleep(connectRetryMs);
    }
}

QByteArray readAnswer(QLocalSocket& socket, const QDeadlineTimer& deadline)
{
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() < maxRequestBytes) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        reply += socket.readAll();
    }
    return reply.left(reply.indexOf('\n'));
}
} // namespace

SingleInstance::SingleInstance(const QString& runtimeFolder, QObject* parent)
    : QObject(parent), folder(runtimeFolder), lock(lockFilePath(runtimeFolder))
{
    // Only a dead holder makes a lock stale, never its age.
    lock.setStaleLockTime(0);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::defaultRuntimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::lockFilePath(const QString& runtimeFolder)
{
    return QDir(runtimeFolder).filePath(QStringLiteral("CorvaneMutex.lock"));
}

QString SingleInstance::serverPath(const QString& runtimeFolder)
{
    return QDir(runtimeFolder).filePath(QStringLiteral("CorvaneMutex.socket"));
}

bool SingleInstance::claim()
{
    if (lock.isLocked())
        return true;
    QDir().mkpath(folder);
    if (!lock.tryLock(0))
        return false;
    listen();
    return true;
}

bool SingleInstance::holdsLock() const
{
    return lock.isLocked();
}

void SingleInstance::release()
{
    server.close();
    lock.unlock();
}

void SingleInstance::listen()
{
    // A copy that was killed leaves its socket file behind.
    const QString path = serverPath(folder);
    QLocalServer::removeServer(path);
    if (server.listen(path))
        qInfo("Accepting files from later starts at %s", qUtf8Printable(path));
    else
        qWarning("Cannot accept files from later starts at %s: %s", qUtf8Printable(path),
                 qUtf8Printable(server.errorString()));
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            qWarning("Refused a connection from another user");
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket* socket)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return; // answered already
    const qint64 end = socket->peek(maxRequestBytes).indexOf('\n');
    if (end < 0) {
        if (socket->bytesAvailable() >= maxRequestBytes) {
            qWarning("Refused an overlong request from a later start");
            socket->write(answerRefused + '\n');
            socket->disconnectFromServer();
        }
        return;
    }
    const QByteArray request = socket->read(end + 1).chopped(1);
    socket->write(answer(request) + '\n');
    socket->disconnectFromServer();
}

QByteArray SingleInstance::answer(const QByteArray& request)
{
    if (!request.startsWith(loadFileCommand))
        return answerUnknown;
    const QString path = QString::fromUtf8(request.mid(loadFileCommand.size()));
    QString reason;
    const QString accepted = acceptedPath(path, &reason);
    if (accepted.isEmpty()) {
        qWarning("Refused the file %s from a later start: %s", qUtf8Printable(path), qUtf8Printable(reason));
        return answerRefused;
    }
    emit fileReceived(accepted);
    return answerOk;
}

bool forwardToRunningInstance(const CommandLine& commandLine, const QString& runtimeFolder, int timeoutMs)
{
    if (commandLine.debugLogFirst || commandLine.file.isEmpty())
        return false;
    const QFileInfo file(QDir::current(), commandLine.file);
    if (!file.isFile()) {
        qDebug("Not handed to the running copy (no such file): %s", qUtf8Printable(commandLine.file));
        return false;
    }
    const QByteArray path = file.absoluteFilePath().toUtf8();
    if (path.contains('\n'))
        return false;

    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    if (!connectBefore(socket, SingleInstance::serverPath(runtimeFolder), deadline)) {
        qDebug("Cannot reach the running copy: %s", qUtf8Printable(socket.errorString()));
        return false;
    }
    socket.write(loadFileCommand + path + '\n');
    socket.flush();
    const QByteArray reply = readAnswer(socket, deadline);
    if (reply != answerOk) {
        qDebug("The running copy did not take the file (answer \"%s\")", reply.constData());
        return false;
    }
    return true;
}

bool isFirstInstance()
{
    return firstInstance;
}

void setFirstInstance(bool first)
{
    firstInstance = first;
}
