#include "AccessibleProgramRun.h"

#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QThread>

#include <optional>

namespace {

QProcessEnvironment programEnvironmentOn(const VirtualDisplay& display, const QTemporaryDir& home,
                                         const QTemporaryDir& runtime)
{
    QProcessEnvironment environment = display.programEnvironment(home.path(), runtime.path());
    environment.insert("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0:intercept_tls_get_addr=0");
    return environment;
}

} // namespace

AccessibleProgramRun::AccessibleProgramRun(int timeoutMs)
    : timeoutMs(timeoutMs), environment(programEnvironmentOn(xvfb, home, runtime)),
      widgets(xvfb.programEnvironment(home.path(), runtime.path()))
{
}

AccessibleProgramRun::~AccessibleProgramRun()
{
    program.kill();
    program.waitForFinished();
}

QString AccessibleProgramRun::xdo(const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString AccessibleProgramRun::windowTree() const
{
    QProcess tree;
    QProcessEnvironment utf8 = QProcessEnvironment::systemEnvironment();
    utf8.insert("LC_ALL", "C.UTF-8");
    tree.setProcessEnvironment(utf8);
    tree.start("xwininfo", {"-root", "-tree", "-display", xvfb.name()});
    tree.waitForFinished(10000);
    return QString::fromUtf8(tree.readAllStandardOutput());
}

QString AccessibleProgramRun::windowNamed(const QString& pattern)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        const QString ids = xdo({"search", "--onlyvisible", "--name", pattern});
        if (!ids.isEmpty())
            return ids.split('\n').first();
        QThread::msleep(200);
    }
    return {};
}

bool AccessibleProgramRun::gone(const QString& pattern)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (xdo({"search", "--onlyvisible", "--name", pattern}).isEmpty())
            return true;
        QThread::msleep(100);
    }
    return false;
}

QRect AccessibleProgramRun::showing(const QString& window, const QString& role, const QString& name)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        if (const std::optional<AccessibilityBus::Node> node = widgets.find(window, role, name))
            return widgets.extents(*node);
        QThread::msleep(200);
    }
    return {};
}

bool AccessibleProgramRun::startProgram(const QStringList& arguments)
{
    program.setProcessEnvironment(widgets.environmentFor(environment));
    program.setWorkingDirectory(home.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(testpaths::program(), arguments);
    return program.waitForStarted();
}
