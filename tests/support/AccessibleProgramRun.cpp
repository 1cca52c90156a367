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
