// The galvo run tools of the Laser Tools menu: Repeat Marking, run modally
// over the window's job road. The device controller shows the command on
// galvo markers only.
#include "commands/Commands.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "files/AutosaveKeeper.h"
#include "job/JobPanel.h"
#include "messages/MessageBoxes.h"
#include "runtools/RepeatMarking_Galvo.h"

#include "laser/framework/Protocol.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

QString runToolTr(const char* text)
{
    return QCoreApplication::translate("RunToolCommands", text);
}

void repeatMarking(AppContext& context)
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return;
    bool rotary = false;
    if (driver->GetRotaryEnabled(&rotary) && rotary) {
        showWarningMessage(runToolTr("Rotary mode enabled"),
                           runToolTr("You currently have rotary mode enabled.\nPlease disable rotary mode to use "
                                     "Repeat Marking."),
                           false, false, context.dialogParent());
        return;
    }
    QWidget* window = context.dialogParent();
    JobPanel* jobs = window ? window->findChild<JobPanel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    const AutosavePause noAutosave(context.autosave());
    RepeatMarking_Galvo dialog(context, driver, context.currentDevice(), jobs ? &jobs->road() : nullptr,
                               jobs ? &jobs->frame() : nullptr, window);
    dialog.exec();
}

} // namespace

QList<CommandRow> runToolCommands()
{
    return {
        {"actionRepeat_Marking", repeatMarking},
    };
}
