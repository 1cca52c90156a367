#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include <QDialog>

class ControlUnitsLink;
class GalvoLaserSourcePanel;
class GalvoPortsPanel;
class GalvoZAxisPanel;
class QCheckBox;
class QDoubleSpinBox;
class Protocol;
class SimulationSettingsTab;
struct UserDevice;

namespace Ui {
class DeviceSettingsDialog_Galvo;
}

// "Device Settings" of a galvo marker ("JCZFiber", "EZCad 3", "KQWFiber"):
// the marking field, the red dot, the jump and delay defaults, the speeds,
// the lens correction file and the galvo geometry, the laser source, the I/O
// ports, the Z axis, the motion model and the EZCad 3 board's keys of one
// device record. The caller sets device and
// driver, then runs it; the first show fills the form, OK writes every key it
// owns into the record (which the caller then applies and saves). The control
// units and their link and the checklist text act at once and survive Cancel.
class DeviceSettingsDialog_Galvo : public QDialog
{
    Q_OBJECT
public:
    // design: the field size's units; control: the machine-control panels';
    // preferences: null without a record.
    DeviceSettingsDialog_Galvo(DisplayUnits& design, DisplayUnits& control, Preferences* preferences,
                               QWidget* parent = nullptr);
    ~DeviceSettingsDialog_Galvo() override;

    UserDevice* device = nullptr; // not owned
    Protocol* driver = nullptr;   // not owned

    // Refuses OK (with a message) while the machine runs a job: OK makes the
    // driver rebuild its field transform, which would bend the rest of the job.
    void accept() override;

    // The design units become `mode`; the field size boxes follow.
    void UpdateUnits(int mode);

    // Whether the path in the correction box names a file that governs this
    // kind's field (the KQW kind trusts any path without reading it).
    void checkCorrectionFile();
    void enableShapeCorrection(bool enable);
    void enableFieldSize(bool enable);
    void enableGalvoScale(bool enable);

    bool correctionInEffect() const { return corInEffect; }
    // The 20 ms display timer runs (from the end of loading to OK or the end).
    bool timerRunning() const { return timerId != 0; }

    // The tab the next dialog of this run opens on.
    static int& lastTabIndex();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_DeviceSettingsDialog_Galvo_finished(int result);
    void on_DeviceSettingsDialog_Galvo_accepted();
    void on_cbGalvo1IsX_stateChanged(int state);
    void on_cbGalvo2IsX_stateChanged(int state);
    void on_sbPageWidth_valueChanged(double value);
    void on_sbMinJumpDelay_editingFinished();
    void on_sbMaxJumpDelay_editingFinished();
    void on_pbLoadCorFile_clicked();
    void on_pbClearCorFile_clicked();
    void on_pbCalibrateG1_clicked();
    void on_pbCalibrateG2_clicked();
    void on_pbCalibrateField_clicked();
    void on_pbChooseJczFirmware_clicked();
    void on_pbEditChecklist_clicked();

private:
    struct GalvoWidgets {
        QCheckBox* isX;
        QCheckBox* reverse;
        QDoubleSpinBox* scale;
        QDoubleSpinBox* bulge;
        QDoubleSpinBox* skew;
        QDoubleSpinBox* trapezoid;
    };
    GalvoWidgets galvoWidgets(int galvo) const;

    // The show step's parts, in their order.
    void fillField();
    void fillCorrection();
    void fillGalvo(int galvo);
    void fillFirmware();
    void removeTab(QWidget* page);
    // The accept step's parts.
    void commitField();
    void commitCorrection();
    void commitGalvo(int galvo);
    void commitFirmware();
    // A correction file the kind's reader accepts, applied to the form.
    bool loadCorrection(const QString& path);
    void calibrateGalvo(int galvo);
    void stopTimer();

    Ui::DeviceSettingsDialog_Galvo* ui;
    DeviceSettingsScope scope;
    ControlUnitsLink* controlUnits = nullptr;
    SimulationSettingsTab* simulation = nullptr;
    // The "Ports and Laser Settings" tab.
    GalvoLaserSourcePanel* laserSource = nullptr;
    GalvoPortsPanel* ports = nullptr;
    GalvoZAxisPanel* zAxis = nullptr;
    QList<QWidget*> removedPages;
    int timerId = 0;
    int savedDesignUnits = 0;
    bool corInEffect = false;
    bool corScaleOverride = false;
    bool loaded = false;
};
