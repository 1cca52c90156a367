#include "AccessibleProgramRun.h"

#include <QDeadlineTimer>
#include <QThread>

#include <optional>

AccessibleProgramRun::AccessibleProgramRun(int timeoutMs)
    : ProgramRun(timeoutMs), widgets(xvfb.programEnvironment(home.path(), runtime.path()))
{
}

// The program goes before the bus it shows its widgets on.
AccessibleProgramRun::~AccessibleProgramRun()
{
    program.kill();
    program.waitForFinished();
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
    return startProgramWith(widgets.environmentFor(environment), arguments);
}

void AccessibleProgramRun::clickAt(const QRect& where)
{
    xdo({"mousemove", "--sync", "0", "0"});
    xdo({"mousemove", "--sync", QString::number(where.center().x()), QString::number(where.center().y()), "click", "1"});
}

bool AccessibleProgramRun::waitWhileRunning(const std::function<bool()>& condition, int pollMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        if (condition())
            return true;
        QThread::msleep(ulong(pollMs));
    }
    return condition();
}
