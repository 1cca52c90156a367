#pragma once

#include "machinehead/ControlWidgetBase.h"
#include "machinehead/ToolPosition.h"

#include <QBasicTimer>
#include <QPointer>

#include <functional>
#include <memory>

class Core_MachineControl;
class MachineSession;
class ProjectSession;
class Protocol;
struct UserDevice;
class ToolSettings;
class QComboBox;

namespace Ui {
class MoveLaserWidget;
}

// The Move panel: a move page (jog pad and jog settings, position read-out,
// go-to a typed or saved position, origin, finish position, focus, test fire)
// and an adjust page (speed and power overrides of a running job). Machine
// actions go through the machine-control service; jog settings live in the
// machine session's ToolSettings and positions come from its ToolState, shown
// in the display frame (machine or work coordinates) and the control units; a
// typed target stays on the project's workspace.
class MoveLaserWidget : public ControlWidgetBase
{
    Q_OBJECT
public:
    // Where the canvas's head marker goes (mm); the canvas's by default.
    using MarkerHook = std::function<void(float x, float y)>;

    // The sessions outlive the panel; the service may go first.
    MoveLaserWidget(MachineSession& machine, ProjectSession& project, Core_MachineControl* control,
                    QWidget* parent = nullptr);
    ~MoveLaserWidget() override;

    // One-time wiring once the machine-control service exists: buttons to its
    // slots, control units, the live position timer.
    void initControls();
    // The shared settings changed (sender: who changed them).
    void updateControls(void* sender) override;
    void showPosition(const ToolPosition& position) override;
    // The jog, home, origin, finish and focus buttons to the machine-control service.
    void connectControls() override;
    void showQueriedPosition(const ToolPosition& position);
    // Enables the jog buttons and boxes from the driver's abilities, and the
    // override buttons only for a driver with overrides.
    void updateJogButtons(bool continuous);
    void refreshFromToolSettings();
    void fillSavedPositions();
    void refreshUnits();
    // Brings the controls in line with the selected machine (none: the machine
    // controls hidden): origin, finish and focus buttons, test fire, and
    // continuous jogging where the driver and the record allow it.
    void applyDevice(Protocol* driver, const UserDevice* device, bool simple);
    // Square icons of the given side on the nine jog buttons, each button
    // fixed at the icon plus 8 pixels wide and 6 high.
    void setJogButtonIconSize(int side);
    void applyFirePower();
    void setFirePower(float percent);
    void showAdjustPage();
    void showMovePage();
    void updateOverrideLabels();
    void updatePowerPercentLabel();
    // What the 500 ms timer does: live position, canvas marker, fire button.
    void tick();

    void setMarkerHook(MarkerHook hook) { markerHook = std::move(hook); }
    bool adjustPageShown() const { return adjustShown; }
    int speedOverridePercent() const { return speedPercent; }
    int powerOverridePercent() const { return powerPercent; }
    Ui::MoveLaserWidget* form() const { return ui.get(); }

public slots:
    void on_pbQueryPos_clicked();
    void on_pbQueryPos_customContextMenuRequested(const QPoint& point);
    void onJogContinuousToggled(bool checked);
    void on_pbFire_clicked(bool checked);
    void on_sbFirePower_editingFinished();
    void on_sbFirePower_valueChanged(double value);
    void on_pbGoToPos_clicked();
    void on_cbSavedPositions_activated(int index);
    void on_pbManagePositions_clicked();
    void on_pbSpeedAdd10_clicked();
    void on_pbSpeedAdd1_clicked();
    void on_pbSpeedReset_clicked();
    void on_pbSpeedSub1_clicked();
    void on_pbSpeedSub10_clicked();
    void on_pbPowerAdd10_clicked();
    void on_pbPowerAdd1_clicked();
    void on_pbPowerReset_clicked();
    void on_pbPowerSub1_clicked();
    void on_pbPowerSub10_clicked();
    void on_sbJogDistance_valueChanged(double value);
    void on_sbJogZDistance_valueChanged(double value);
    void on_sbJogSpeed_valueChanged(double value);
    void on_sbJogZSpeed_valueChanged(double value);
    void on_sbXCoord_valueChanged(double value);
    void on_sbYCoord_valueChanged(double value);

protected:
    void timerEvent(QTimerEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ToolSettings& jogSettings() const;
    float distanceFactor() const;
    float speedFactor() const;
    void showPane(int index);
    // A box's value (already in mm or mm/s) into the shared settings, unless
    // the panel is refilling its boxes.
    void storeSetting(void (ToolSettings::*setter)(float, void*), double stored);
    void showPositionLabels(const ToolPosition& position, bool queried);
    void setMarker(const ToolPosition& position);
    ToolPosition displayPosition() const;
    // X and Y clamped to the workspace in work coordinates, given and
    // returned in the display frame, so a target never lies outside the bed.
    ToolPosition clampedToWorkspace(const ToolPosition& target) const;
    void fire(bool checked);
    void colourFireButton(bool firing);
    void setFireChecked(bool checked);
    // Stops a test fire (the beam must not outlive the panel).
    void stopFiring();
    void updateOverrideButtons();
    void overrideSpeed(int code);
    void overridePower(int code);

    std::unique_ptr<Ui::MoveLaserWidget> ui;
    MachineSession& machine;
    ProjectSession& project;
    // The main window may delete the service before the dock.
    QPointer<Core_MachineControl> control;
    // hook-default: the canvas's laser marker
    MarkerHook markerHook;
    QBasicTimer positionTimer;
    bool adjustShown = false;
    bool updating = false;
    int speedPercent = 100;
    int powerPercent = 100;
};
