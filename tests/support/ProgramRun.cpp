#include "ProgramRun.h"

#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

// The sanitizer options are the test run's own, leak detection included: the
// program's exit code then says it ended without a leak as well.
ProgramRun::ProgramRun(int timeoutMs, const QString& screen)
    : timeoutMs(timeoutMs), xvfb(screen), environment(xvfb.programEnvironment(home.path(), runtime.path()))
{
}

ProgramRun::~ProgramRun()
{
    program.kill();
    program.waitForFinished();
}

QString ProgramRun::xdo(const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    tool.waitForFinished(timeoutMs);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

bool ProgramRun::press(const QString& window, const QString& keys) const
{
    if (window.isEmpty())
        return false;
    xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", keys});
    return true;
}

QString ProgramRun::windowTree() const
{
    QProcess tree;
    QProcessEnvironment utf8 = QProcessEnvironment::systemEnvironment();
    utf8.insert("LC_ALL", "C.UTF-8");
    tree.setProcessEnvironment(utf8);
    tree.start("xwininfo", {"-root", "-tree", "-display", xvfb.name()});
    tree.waitForFinished(timeoutMs);
    return QString::fromUtf8(tree.readAllStandardOutput());
}

QString ProgramRun::windowNamedWithin(const QString& pattern, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        const QString ids = xdo({"search", "--onlyvisible", "--name", pattern});
        if (!ids.isEmpty())
            return ids.split('\n').first();
        QThread::msleep(200);
    }
    return {};
}

bool ProgramRun::gone(const QString& pattern)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (xdo({"search", "--onlyvisible", "--name", pattern}).isEmpty())
            return true;
        QThread::msleep(100);
    }
    return false;
}

QString ProgramRun::debugLog() const
{
    QFile file(home.filePath("Documents/CorvaneLog.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool ProgramRun::debugLogShows(const QString& text)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        if (debugLog().contains(text))
            return true;
        QThread::msleep(100);
    }
    return false;
}

bool ProgramRun::startProgramWith(const QProcessEnvironment& programEnvironment, const QStringList& arguments)
{
    program.setProcessEnvironment(programEnvironment);
    program.setWorkingDirectory(home.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(testpaths::program(), arguments);
    return program.waitForStarted();
}
