// The window state that follows the selected device and the settings: simple
// ("Beginner") mode, laser fire and framing and the unit-dependent controls of
// the laser panel. The machine's buttons and commands are the device
// controller's (applyMachineControls), the output buttons the job panel's.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"
#include "devices/DeviceController.h"
#include "job/JobFrame.h"
#include "job/JobPanel.h"
#include "move/MoveLaserDock.h"
#include "move/MoveLaserWidget.h"
#include "selection/SelectionBar.h"
#include "widgets/QNumEntry.h"
#include "widgets/UnitSpinBoxes.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "geometry/Point2.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolModel.h"

#include <QMenu>
#include <QRadioButton>
#include <QToolBar>

#include <algorithm>

namespace {

constexpr float defaultMaxSpeed = 15000.0f;
constexpr int simpleLaserDockHeight = 120;
constexpr int advancedLaserDockHeight = 270;
constexpr int firstImperialUnits = 2;

bool deviceFlag(const UserDevice* device, const char* key, bool fallback = false)
{
    bool value = fallback;
    if (device)
        readJsonBool(device->Settings, QLatin1StringView(key), value);
    return value;
}

float deviceNumber(const UserDevice* device, const char* key, float fallback)
{
    float value = fallback;
    if (device)
        readJsonFloat(device->Settings, QLatin1StringView(key), value);
    return value;
}

bool toolBarShows(QWidget* bar, QAction* action)
{
    return bar->actions().contains(action);
}

} // namespace

// --- Simple mode ---

void MainWindow::applySimpleMode(bool simple)
{
    Protocol* driver = currentProtocol();
    const bool vexlar = driver && driver->GetDeviceName().startsWith(QLatin1String("Vexlar"));
    const bool galvo = driver && driver->IsGalvo();
    const bool advanced = !(simple && vexlar) && !galvo;
    ProjectDocument* project = currentDocument();
    if ((galvo || (simple && !advanced)) && project)
        project->uiPrefs.setCutOrigin(JobSettings::AbsoluteCoords);
    setHandleSwitchesForSimpleMode(simple);
    swapSimpleModeTools(simple);
    showJobOptionsForSimpleMode(simple, advanced);
    deviceController->applyMachineControls(simple, advanced, moveDock, jobPanel);
    ui->dwLaser->setMinimumHeight(simple ? simpleLaserDockHeight : advancedLaserDockHeight);
}

void MainWindow::setHandleSwitchesForSimpleMode(bool simple)
{
    for (QCheckBox* box : {moveHandlesBox, rotateHandlesBox, sizeHandlesBox, shearHandlesBox}) {
        box->setVisible(!simple);
        // Clicked, so that the handler stores the switch.
        if (simple && !box->isChecked())
            box->click();
    }
    if (!simple)
        return;
    if (Preferences* prefs = globalPreferences())
        prefs->Optimize_OptimizeCuts = true;
    ui->cbCutSelected->setChecked(false);
    ui->pbShowLaserPos->setChecked(false);
    ui->cbAskForSentName->setChecked(true);
}

void MainWindow::swapSimpleModeTools(bool simple)
{
    const QList<QAction*> booleans = {ui->actionUnion, ui->actionSubtract, ui->actionIntersection};
    const QList<QAction*> alignments = {ui->menuAlign->menuAction(),    ui->actionAlign_Centers,
                                        ui->actionAlign_Top,            ui->actionAlign_Bottom,
                                        ui->actionAlign_Left,           ui->actionAlign_Right,
                                        ui->actionAlign_Horizontal_Centers, ui->actionAlign_Vertical_Centers,
                                        ui->actionAlign_Horizontally,   ui->actionAlign_Vertically};
    // Each swap runs only when the other form is shown, so repeating a mode changes nothing.
    if (simple != toolBarShows(ui->tbBoolTools, ui->actionBoolean_Tools)) {
        if (simple)
            ui->tbBoolTools->insertAction(ui->actionUnion, ui->actionBoolean_Tools);
        else
            ui->tbBoolTools->removeAction(ui->actionBoolean_Tools);
        for (QAction* action : booleans)
            action->setVisible(!simple);
    }
    if (simple != toolBarShows(ui->tbArrangement, ui->actionAlignment_Tools)) {
        if (simple) {
            ui->tbArrangeLong->insertAction(ui->actionAlign_Centers, ui->actionAlignment_Tools);
            ui->tbArrangement->insertAction(ui->actionAlign_Centers, ui->actionAlignment_Tools);
            ui->menuAlignArrange->insertAction(ui->menuAlign->menuAction(), ui->actionAlignment_Tools);
        } else {
            for (QWidget* holder : std::initializer_list<QWidget*>{ui->tbArrangeLong, ui->tbArrangement,
                                                                   ui->menuAlignArrange})
                holder->removeAction(ui->actionAlignment_Tools);
        }
        for (QAction* action : alignments)
            action->setVisible(!simple);
    }
}

void MainWindow::showJobOptionsForSimpleMode(bool simple, bool advanced)
{
    Protocol* driver = currentProtocol();
    const Preferences* prefs = globalPreferences();
    const bool rotary = driver && driver->SupportsRotary();
    const bool cylinder = driver && driver->SupportsCylinderCorrection();
    ui->cbRotaryEnabled->setVisible(prefs && prefs->ShowRotaryOnMain && !simple && rotary);
    ui->cbCylCorEnabled->setVisible(prefs && prefs->ShowCylinderCorrectionOnMain && !simple && cylinder);
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->cbCutSelected, ui->cbSelectionOrigin,
                                                           ui->pbShowLaserPos, ui->pbOptimizationSettings})
        widget->setVisible(!simple);
    const ProjectDocument* project = currentDocument();
    if (!simple && project && prefs) {
        const bool cutSelected = prefs->Optimize_CutSelected || project->uiPrefs.Optimize_CutSelected;
        ui->cbCutSelected->setChecked(cutSelected);
        ui->cbAskForSentName->setChecked(project->AskForSendName);
        ui->cbSelectionOrigin->setEnabled(cutSelected && project->uiPrefs.cutOrigin() != JobSettings::AbsoluteCoords);
        ui->cbSelectionOrigin->setChecked(cutSelected &&
                                          (prefs->Optimize_UseSelectedOrigin || project->uiPrefs.useSelectedOrigin()));
    }
    for (QWidget* widget :
         std::initializer_list<QWidget*>{ui->lblStartPos, ui->cbCutOrigin, ui->lblJobOrigin, ui->owJobOrigin})
        widget->setVisible(advanced);
    ui->pbGotoUserOrigin->setVisible(driver && driver->SupportsUserOrigin() && advanced);
    ui->cbSelectionOrigin->setVisible(advanced && !simple);
    for (QAction* action : {ui->actionMirror_Across_Line, ui->actionDistribute_Vertically,
                            ui->actionDistribute_Horizontally, ui->actionDistribute_Vertical_Spaced,
                            ui->actionDistribute_Vertical_Centered, ui->actionDistribute_Horizontal_Spaced,
                            ui->actionDistribute_Horizontal_Centered, ui->actionAddTabs, ui->actionStart_Points})
        action->setVisible(!simple);
}


// --- Laser fire and framing ---

void MainWindow::deviceSettingsChanged()
{
    devices().applyMaterialHeightControls(currentProtocol(), appStartupRecord().device);
    applyLaserFireSettings(appStartupRecord().device);
}

void MainWindow::applyLaserFireSettings(UserDevice* device)
{
    Protocol* driver = currentProtocol();
    laserFrameEnable = driver && driver->SupportsLaserFire() && deviceFlag(device, "LaserFrame_Enable");
    // Test fire and continuous jogging live in the Move panel.
    applyDeviceToMoveDock(driver, device);
}

bool MainWindow::laserFrame(QList<Point2> points, const JobSettings& job, float power, bool restore,
                            Qt::KeyboardModifiers clickModifiers)
{
    return jobPanel->frame().laserFrame(std::move(points), job, power, restore, clickModifiers);
}

// --- Units ---


void MainWindow::updateUnitControls()
{
    quickCutRedrawing = true;
    const bool raisedInitializing = !initializing;
    initializing = true;
    const DisplayUnits& control = controlUnits();
    Preferences* prefs = globalPreferences();
    const bool inches = prefs && prefs->defaultUnits() >= firstImperialUnits;
    if (unitsMmButton && prefs) {
        // The switch shows the units preference that SwitchUnits toggles.
        const bool inchesShown = prefs->units() >= firstImperialUnits;
        const QSignalBlocker blockMm(unitsMmButton);
        const QSignalBlocker blockIn(unitsInButton);
        unitsMmButton->setChecked(!inchesShown);
        unitsInButton->setChecked(inchesShown);
    }
    Protocol* driver = currentProtocol();
    float maxSpeed = defaultMaxSpeed;
    if (driver && driver->IsGalvo())
        maxSpeed = deviceNumber(appStartupRecord().device, "MaxSpeed", maxSpeed);
    setupSpeedSpinBox(control, ui->sbSpeed, 0.02, maxSpeed, 5, 2);
    // Modes 4 and 5 keep the scan interval in millimetres.
    const bool intervalMm = control.mode < firstImperialUnits || control.mode >= 4;
    ui->sbInterval->setUnits(intervalMm ? QNumEntry::Millimetres : QNumEntry::Inches);
    ui->lblInterval->setText(control.mode >= 4 ? tr("Interval (mm)") : tr("Interval (%1)").arg(control.unitAbbrev));
    setupDistanceSpinBox(control, ui->sbSupportHeight, 0, 50, 0.1, 1);
    setupDistanceSpinBox(control, ui->sbMaterialHeight, 0, 300, 0.1, 1);
    radiusEntry->setUnits(inches ? QNumEntry::Inches : QNumEntry::Millimetres);
    if (selectionBar)
        for (QXYControl* lengths : {selectionBar->sizeControl(), selectionBar->positionControl()})
            lengths->setUnits(inches);
    ui->lblSpeed->setText(tr("Speed (%1)").arg(control.speedUnit));
    ui->lblSupportHeight->setText(tr("Support (%1)").arg(control.unitAbbrev));
    ui->lblMaterialHeight->setText(tr("Material (%1)").arg(control.unitAbbrev));
    updateHeightBoxes();
    if (raisedInitializing)
        initializing = false;
    quickCutRedrawing = false;
    if (auto* dock = qobject_cast<MoveLaserDock*>(moveDock))
        dock->panel()->refreshUnits();
}

void MainWindow::updateHeightBoxes()
{
    const float factor = controlUnits().distanceFactor;
    Preferences* prefs = globalPreferences();
    const double support = prefs ? prefs->supportHeight() * factor : 0.0;
    const ProjectDocument* project = currentDocument();
    const double material = project ? project->MaterialHeight * factor : 0.0;
    const std::pair<QDoubleSpinBox*, double> boxes[] = {{ui->sbSupportHeight, support},
                                                        {ui->sbMaterialHeight, material}};
    for (const auto& [box, value] : boxes)
        if (std::abs(box->value() - value) > 1e-4)
            box->setValue(value);
}
