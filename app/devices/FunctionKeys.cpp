#include "devices/FunctionKeys.h"

#include "commands/ContextHelp.h"
#include "context/MachineSession.h"
#include "job/JobPanel.h"

#include "laser/framework/Protocol.h"

#include <QAction>
#include <QShortcut>

FunctionKeys::FunctionKeys(QWidget* window, const MachineSession& machine, const ContextHelp& help, JobPanel& jobs,
                           QAction* deviceSettings)
    : QObject(window), machine(machine), help(help), jobs(jobs)
{
    const std::pair<Qt::Key, void (FunctionKeys::*)()> keys[] = {
        {Qt::Key_F1, &FunctionKeys::f1}, {Qt::Key_F2, &FunctionKeys::f2}, {Qt::Key_F4, &FunctionKeys::f4}};
    for (auto [key, slot] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), window, this, slot, Qt::WindowShortcut);
        shortcut->setObjectName(QStringLiteral("shortcut") + QKeySequence(key).toString());
    }
    auto* deviceSettingsKey = new QShortcut(QKeySequence(Qt::Key_F3), window);
    deviceSettingsKey->setObjectName(QStringLiteral("shortcutF3"));
    connect(deviceSettingsKey, &QShortcut::activated, deviceSettings, &QAction::trigger);
}

bool FunctionKeys::galvoSelected() const
{
    Protocol* driver = machine.driver();
    return driver && driver->IsGalvo();
}

void FunctionKeys::f1()
{
    if (galvoSelected())
        jobs.liveFrameJob();
    else
        help.showHelp();
}

void FunctionKeys::f2()
{
    if (galvoSelected())
        jobs.confirmStart();
}

void FunctionKeys::f4()
{
    if (galvoSelected())
        help.showHelp();
}
