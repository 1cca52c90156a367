// The run tools of the Laser Tools menu: the galvo lens calibration (9-Point
// Correction, galvo drivers only), Repeat Marking, run modally over the
// window's job road (the device controller shows it on galvo markers only),
// and the lens correction preview, a development tool the window keeps
// hidden; it runs only while its action is shown.
#include "commands/Commands.h"

#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "files/AutosaveKeeper.h"
#include "galvo/GalvoCorrectionTest.h"
#include "job/JobPanel.h"
#include "messages/MessageBoxes.h"
#include "runtools/GalvoCorrectionWizard.h"
#include "runtools/RepeatMarking_Galvo.h"

#include "laser/framework/Protocol.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

namespace {

using C = const AppContext&;

QString runToolTr(const char* text)
{
    return QCoreApplication::translate("RunToolCommands", text);
}

JobPanel* windowJobs(QWidget* window)
{
    return window ? window->findChild<JobPanel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool galvoDriverCurrent(C context)
{
    Protocol* driver = context.machine().driver();
    return driver && driver->IsGalvo();
}

void lensCalibration(AppContext& context)
{
    QWidget* window = context.dialogParent();
    JobPanel* jobs = windowJobs(window);
    if (!jobs || !galvoDriverCurrent(context))
        return;
    GalvoCorrectionWizard wizard(jobs->road(), window);
    wizard.exec();
}

bool lensCorrectionTestShown(C context)
{
    const QAction* action = windowAction(context, "actionLens_Correction_Test");
    return action && action->isVisible();
}

void lensCorrectionTest(AppContext& context)
{
    GalvoCorrectionTest dialog(context.dialogParent());
    dialog.exec();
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
    JobPanel* jobs = windowJobs(window);
    const AutosavePause noAutosave(context.autosave());
    RepeatMarking_Galvo dialog(context, driver, context.currentDevice(), jobs ? &jobs->road() : nullptr,
                               jobs ? &jobs->frame() : nullptr, window);
    dialog.exec();
}

} // namespace

QList<CommandRow> runToolCommands()
{
    return {
        {"action9_Point_Correction", lensCalibration, galvoDriverCurrent},
        {"actionLens_Correction_Test", lensCorrectionTest, lensCorrectionTestShown},
        {"actionRepeat_Marking", repeatMarking},
    };
}
