#include "shell/DebugLog.h"

#include "base/DebugLogFlag.h"
#include "theme/BuildVersion.h"
#include "theme/SettingsFolder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QTime>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The open file, changed and written only under the mutex; the flag in the
// core says whether to come here at all.
struct LogFile {
    QMutex mutex;
    std::FILE* file = nullptr;
};

LogFile& logFile()
{
    static LogFile log;
    return log;
}

std::atomic<QtMessageHandler> previousHandler{nullptr};

char levelLetter(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 'D';
    case QtWarningMsg:
        return 'W';
    case QtCriticalMsg:
        return 'C';
    case QtFatalMsg:
        return 'F';
    default:
        return 'I';
    }
}

void writeLine(QtMsgType type, const QMessageLogContext& context, const QByteArray& text)
{
    const QTime now = QTime::currentTime();
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d", now.hour(), now.minute(), now.second(), now.msec());
    LogFile& log = logFile();
    const QMutexLocker locker(&log.mutex);
    if (!log.file)
        return; // switched off since the flag was read
    if (context.function)
        std::fprintf(log.file, "%s  %c: %s (%s:%u)\n", time, levelLetter(type), text.constData(), context.function,
                     unsigned(context.line));
    else
        std::fprintf(log.file, "%s  %c: %s\n", time, levelLetter(type), text.constData());
    if (type == QtFatalMsg)
        std::fflush(log.file);
}

// The log holds device names, paths and replies: it is readable by its owner
// only, also when an older run left it with wider rights.
std::FILE* openPrivateAppend(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return nullptr;
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "a");
    if (!file)
        ::close(fd);
    return file;
}

// A folder for the log: made when it is missing; empty when it cannot be.
QString usableFolder(const QString& folder)
{
    return !folder.isEmpty() && QDir().mkpath(folder) ? folder : QString();
}

bool openLogFile(const QString& path)
{
    LogFile& log = logFile();
    const QMutexLocker locker(&log.mutex);
    if (!log.file) {
        log.file = openPrivateAppend(path);
        // Whole lines reach the file at once, so the lines before a crash or
        // a kill are not lost in the buffer.
        if (log.file)
            std::setvbuf(log.file, nullptr, _IOLBF, BUFSIZ);
    }
    return log.file != nullptr;
}

void closeLogFile()
{
    LogFile& log = logFile();
    const QMutexLocker locker(&log.mutex);
    if (log.file)
        std::fclose(log.file);
    log.file = nullptr;
}
} // namespace

void installLogMessageHandler()
{
    const QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
    if (previous != logMessageHandler)
        previousHandler.store(previous);
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (debugLogFlag())
        writeLine(type, context, message.toUtf8());
    if (const QtMessageHandler previous = previousHandler.load())
        previous(type, context, message);
    if (type == QtFatalMsg)
        std::abort();
}

void setDebugLogEnabled(bool on, const QString& path, const QStringList& arguments)
{
    if (!on) {
        setDebugLogFlag(false);
        closeLogFile();
        return;
    }
    const QString file = path.isEmpty() ? debugLogFilePath(arguments) : path;
    if (file.isEmpty() || !openLogFile(file)) {
        qWarning().noquote() << QStringLiteral("The debug log could not be opened: %1").arg(file);
        return;
    }
    setDebugLogFlag(true);
    // Before the application object exists the display name is still empty.
    qDebug().noquote() << QStringLiteral("\"%1\"   \"%2\"")
                              .arg(QGuiApplication::applicationDisplayName(),
                                   QDate::currentDate().toString(Qt::TextDate));
    qInfo().noquote() << QStringLiteral("Debug log: %1").arg(QFileInfo(file).absoluteFilePath());
}

QString debugLogFilePath(const QStringList& arguments)
{
    QString folder = usableFolder(documentsFolderPath());
    if (folder.isEmpty())
        folder = usableFolder(settingsFolderPath(false, arguments));
    return folder.isEmpty() ? QString() : QDir(folder).filePath(appProductName() + QStringLiteral("Log.txt"));
}
