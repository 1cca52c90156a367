#include "shell/SingleInstance.h"

#include "shell/CommandLine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

namespace {
const QByteArray loadFileCommand = QByteArrayLiteral("LOADFILE:");
const QByteArray answerOk = QByteArrayLiteral("OK");
const QByteArray answerRefused = QByteArrayLiteral("!");
const QByteArray answerUnknown = QByteArrayLiteral("?");
// An answer longer than any the running copy gives is not read further.
constexpr qint64 maxAnswerBytes = LocalRequestServer::maxRequestBytes;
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

// The running copy answers from its event loop, which a long task or a slow
// start may hold up for any time: the wait ends with its answer or when the
// connection ends (the copy closed it or died, and the kernel closed it).
QByteArray readAnswer(QLocalSocket& socket)
{
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() < maxAnswerBytes) {
        if (!socket.waitForReadyRead(-1))
            break;
        reply += socket.readAll();
    }
    return reply.left(reply.indexOf('\n'));
}
} // namespace

SingleInstance::SingleInstance(const QString& runtimeFolder, QObject* parent)
    : QObject(parent), folder(runtimeFolder), lock(lockFilePath(runtimeFolder)),
      server([this](const QByteArray& request) { return answer(request); })
{
    // Only a dead holder makes a lock stale, never its age.
    lock.setStaleLockTime(0);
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
    // A copy that was killed leaves its socket file behind; the server takes it over.
    const QString path = serverPath(folder);
    if (server.listen(path))
        qInfo("Accepting files from later starts at %s", qUtf8Printable(path));
    else
        qWarning("Cannot accept files from later starts at %s: %s", qUtf8Printable(path),
                 qUtf8Printable(server.errorString()));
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

bool forwardToRunningInstance(const CommandLine& commandLine, const QString& runtimeFolder, int connectMs)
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

    const QDeadlineTimer deadline(connectMs);
    QLocalSocket socket;
    if (!connectBefore(socket, SingleInstance::serverPath(runtimeFolder), deadline)) {
        qDebug("Cannot reach the running copy: %s", qUtf8Printable(socket.errorString()));
        return false;
    }
    socket.write(loadFileCommand + path + '\n');
    socket.flush();
    const QByteArray reply = readAnswer(socket);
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
