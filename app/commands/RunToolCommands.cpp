// The run tools of the Laser Tools menu: the galvo lens calibration (9-Point
// Correction, galvo drivers only) and the lens correction preview, a
// development tool the window keeps hidden; it runs only while its action is
// shown.
#include "commands/Commands.h"

#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "galvo/GalvoCorrectionTest.h"
#include "job/JobPanel.h"
#include "runtools/GalvoCorrectionWizard.h"

#include "laser/framework/Protocol.h"

#include <QAction>
#include <QWidget>

namespace {

using C = const AppContext&;

bool galvoDriverCurrent(C context)
{
    Protocol* driver = context.machine().driver();
    return driver && driver->IsGalvo();
}

void lensCalibration(AppContext& context)
{
    QWidget* window = context.dialogParent();
    auto* jobs = window ? window->findChild<JobPanel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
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

} // namespace

QList<CommandRow> runToolCommands()
{
    return {
        {"action9_Point_Correction", lensCalibration, galvoDriverCurrent},
        {"actionLens_Correction_Test", lensCorrectionTest, lensCorrectionTestShown},
    };
}
