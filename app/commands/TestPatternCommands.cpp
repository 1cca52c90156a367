// The test pattern commands of the Laser Tools menu: the focus, interval and
// material tests, each run modally over the window's job road. The focus and
// interval tests need a selected device; without one they do nothing. The
// material test runs with or without a device, on gantry machines and galvo
// markers alike.
#include "commands/Commands.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "files/AutosaveKeeper.h"
#include "job/JobPanel.h"
#include "testpatterns/FocusTest.h"
#include "testpatterns/IntervalTest.h"
#include "testpatterns/MaterialTest.h"

#include "laser/framework/Protocol.h"

#include <QWidget>

namespace {

// The window's job controller is a child of the window the dialogs open over.
TestPatternRoad windowRoad(const AppContext& context)
{
    const QWidget* window = context.dialogParent();
    JobPanel* jobs = window ? window->findChild<JobPanel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return jobs ? TestPatternRoad{&jobs->road(), &jobs->frame()} : TestPatternRoad{};
}

void focusTest(AppContext& context)
{
    UserDevice* device = context.currentDevice();
    if (!device)
        return;
    FocusTest dialog(windowRoad(context), context.machine().driver(), device, context.dialogParent());
    dialog.exec();
}

void intervalTest(AppContext& context)
{
    UserDevice* device = context.currentDevice();
    if (!device)
        return;
    const AutosavePause noAutosave(context.autosave());
    IntervalTest dialog(windowRoad(context), device, context.dialogParent());
    dialog.exec();
}

void materialTest(AppContext& context)
{
    const AutosavePause noAutosave(context.autosave()); // the material height is an undo step
    MaterialTest dialog(windowRoad(context), context.machine().driver(), context.currentDevice(), materialTestSettings(),
                        context.dialogParent());
    dialog.exec();
}

} // namespace

QList<CommandRow> testPatternCommands()
{
    return {
        {"actionFocus_Test", focusTest},
        {"actionInterval_Test", intervalTest},
        {"actionMaterial_Test", materialTest},
    };
}
