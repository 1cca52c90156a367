#include "devices/SimpleMode.h"
#include "ui_MainWindow.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "devices/DeviceController.h"
#include "prefs/Preferences.h"
#include "window/DockContentsHeight.h"

#include "document/ProjectDocument.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"

#include <QCheckBox>
#include <QMenu>
#include <QToolBar>

namespace {

constexpr int simpleLaserDockHeight = 120;
constexpr int advancedLaserDockHeight = 270;

bool toolBarShows(QWidget* bar, QAction* action)
{
    return bar->actions().contains(action);
}

} // namespace

SimpleMode::SimpleMode(AppContext& context, DeviceController& devices, const Widgets& widgets)
    : context(context), devices(devices), widgets(widgets)
{
}

void SimpleMode::apply(bool simple, const JobPanel* jobs)
{
    Ui::MainWindow& form = widgets.form;
    Protocol* driver = context.machine().driver();
    const bool vexlar = driver && driver->GetDeviceName().startsWith(QLatin1String("Vexlar"));
    const bool galvo = driver && driver->IsGalvo();
    const bool advanced = !(simple && vexlar) && !galvo;
    ProjectDocument* project = context.document();
    if ((galvo || (simple && !advanced)) && project)
        project->uiPrefs.setCutOrigin(JobSettings::AbsoluteCoords);
    setHandleSwitches(simple);
    swapTools(simple);
    showJobOptions(simple, advanced);
    devices.applyMachineControls(simple, advanced, widgets.moveDock, jobs);
    // A galvo marker's panel has fewer controls: as tall as they need, it
    // leaves the docks above it (the cameras' pictures) the rest.
    if (!galvo)
        form.dwLaser->setMinimumHeight(simple ? simpleLaserDockHeight : advancedLaserDockHeight);
    DockContentsHeight::of(*form.dwLaser).setOn(galvo);
}

void SimpleMode::setHandleSwitches(bool simple)
{
    Ui::MainWindow& form = widgets.form;
    for (QCheckBox* box : std::as_const(widgets.handleSwitches)) {
        box->setVisible(!simple);
        // Clicked, so that the handler stores the switch.
        if (simple && !box->isChecked())
            box->click();
    }
    if (!simple)
        return;
    if (Preferences* prefs = context.preferences())
        prefs->Optimize_OptimizeCuts = true;
    form.cbCutSelected->setChecked(false);
    form.pbShowLaserPos->setChecked(false);
    form.cbAskForSentName->setChecked(true);
}

void SimpleMode::swapTools(bool simple)
{
    Ui::MainWindow& form = widgets.form;
    const QList<QAction*> booleans = {form.actionUnion, form.actionSubtract, form.actionIntersection};
    const QList<QAction*> alignments = {form.menuAlign->menuAction(),    form.actionAlign_Centers,
                                        form.actionAlign_Top,            form.actionAlign_Bottom,
                                        form.actionAlign_Left,           form.actionAlign_Right,
                                        form.actionAlign_Horizontal_Centers, form.actionAlign_Vertical_Centers,
                                        form.actionAlign_Horizontally,   form.actionAlign_Vertically};
    // Each swap runs only when the other form is shown, so repeating a mode changes nothing.
    if (simple != toolBarShows(form.tbBoolTools, form.actionBoolean_Tools)) {
        if (simple)
            form.tbBoolTools->insertAction(form.actionUnion, form.actionBoolean_Tools);
        else
            form.tbBoolTools->removeAction(form.actionBoolean_Tools);
        for (QAction* action : booleans)
            action->setVisible(!simple);
    }
    if (simple != toolBarShows(form.tbArrangement, form.actionAlignment_Tools)) {
        if (simple) {
            form.tbArrangeLong->insertAction(form.actionAlign_Centers, form.actionAlignment_Tools);
            form.tbArrangement->insertAction(form.actionAlign_Centers, form.actionAlignment_Tools);
            form.menuAlignArrange->insertAction(form.menuAlign->menuAction(), form.actionAlignment_Tools);
        } else {
            for (QWidget* holder : std::initializer_list<QWidget*>{form.tbArrangeLong, form.tbArrangement,
                                                                   form.menuAlignArrange})
                holder->removeAction(form.actionAlignment_Tools);
        }
        for (QAction* action : alignments)
            action->setVisible(!simple);
    }
}

void SimpleMode::showJobOptions(bool simple, bool advanced)
{
    Ui::MainWindow& form = widgets.form;
    Protocol* driver = context.machine().driver();
    const Preferences* prefs = context.preferences();
    const bool rotary = driver && driver->SupportsRotary();
    const bool cylinder = driver && driver->SupportsCylinderCorrection();
    form.cbRotaryEnabled->setVisible(prefs && prefs->ShowRotaryOnMain && !simple && rotary);
    form.cbCylCorEnabled->setVisible(prefs && prefs->ShowCylinderCorrectionOnMain && !simple && cylinder);
    for (QWidget* widget : std::initializer_list<QWidget*>{form.cbCutSelected, form.cbSelectionOrigin,
                                                           form.pbShowLaserPos, form.pbOptimizationSettings})
        widget->setVisible(!simple);
    const ProjectDocument* project = context.document();
    if (!simple && project && prefs) {
        const bool cutSelected = prefs->Optimize_CutSelected || project->uiPrefs.Optimize_CutSelected;
        form.cbCutSelected->setChecked(cutSelected);
        form.cbAskForSentName->setChecked(project->AskForSendName);
        form.cbSelectionOrigin->setEnabled(cutSelected && project->uiPrefs.cutOrigin() != JobSettings::AbsoluteCoords);
        form.cbSelectionOrigin->setChecked(cutSelected &&
                                          (prefs->Optimize_UseSelectedOrigin || project->uiPrefs.useSelectedOrigin()));
    }
    for (QWidget* widget :
         std::initializer_list<QWidget*>{form.lblStartPos, form.cbCutOrigin, form.lblJobOrigin, form.owJobOrigin})
        widget->setVisible(advanced);
    form.pbGotoUserOrigin->setVisible(driver && driver->SupportsUserOrigin() && advanced);
    form.cbSelectionOrigin->setVisible(advanced && !simple);
    for (QAction* action : {form.actionMirror_Across_Line, form.actionDistribute_Vertically,
                            form.actionDistribute_Horizontally, form.actionDistribute_Vertical_Spaced,
                            form.actionDistribute_Vertical_Centered, form.actionDistribute_Horizontal_Spaced,
                            form.actionDistribute_Horizontal_Centered, form.actionAddTabs, form.actionStart_Points})
        action->setVisible(!simple);
}
