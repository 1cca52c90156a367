#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include "device/ScanOffsetEntry.h"

#include <QDialog>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class DeviceScanOffsetsPage;
class DeviceSettingsDspPage;
class DeviceSettingsGCodePage;
class Protocol;
class SimulationSettingsTab;
struct UserDevice;

namespace Ui {
class DeviceSettingsDialog;
}

// "Device Settings" of a gantry machine (G-code and DSP controllers): the
// work area, origin, Z and general options, the units and the scanning-offset
// tables of one device record. The caller sets device and driver, then runs
// it; the first show fills the form, OK writes it back into the record (which
// the caller then applies and saves). A few things act at once and survive
// Cancel: the control units and their link, the checklist text, the stored
// portrait origin and what Read and Write send to the controller.
//
// The dialog is the frame: the tabs, the page list (DeviceSettingsPage), the
// design units switch, OK with its checks and help. Each page fills and
// writes its own fields.
class DeviceSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // design: the form's lengths and speeds; control: the machine-control
    // panels' units (the scanning offsets); preferences: null without a record.
    DeviceSettingsDialog(DisplayUnits& design, DisplayUnits& control, Preferences* preferences,
                         QWidget* parent = nullptr);
    ~DeviceSettingsDialog() override;

    UserDevice* device = nullptr; // not owned
    Protocol* driver = nullptr;   // not owned

    // After OK: the link or the controller flavour changed, so the caller
    // makes the driver and connection anew.
    bool connectionChanged() const { return changedConnection; }

    // Refuses OK (with a message) and returns false while the machine runs a
    // job: OK may change what the connection and the job writer read.
    void accept() override;

    // The large-offset question of an entered scanning offset: true to store it.
    bool confirmLargeOffset(const ScanOffsetEntry& entry);
    // Whether the question is asked at all this run (cleared by "Don't show this again.").
    static bool& largeOffsetWarningEnabled();

    // The scanning-offset export writes through this (tests make it fail);
    // default: a QSaveFile committed at the end.
    using OffsetFileWriter = std::function<bool(const QString& path, const QByteArray& data)>;
    // hook-default: QSaveFile, committed
    static void setOffsetFileWriter(OffsetFileWriter writer);

    // The current set's entries (laser 1 or 2), as the table shows them.
    const ScanOffsetTable& currentOffsets() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

public slots:
    // A custom G-code flavour was chosen: the S maximum, the baud rate and
    // the flavour's transfer mode and target buffer follow (the G-code page).
    void on_flavorChanged(int flavor);

private slots:
    void on_DeviceSettingsDialog_finished(int result);
    void on_DeviceSettingsDialog_accepted();
    // The second laser switched: the DSP page enables what goes with it.
    void on_grpLaser2_clicked();

private:
    void makePages();
    // The design units become `mode`; every page shows its values in them.
    void showUnits(int mode);
    void styleSimulationInfo();
    void removeTabPage(QWidget* page);

    Ui::DeviceSettingsDialog* ui;
    DeviceSettingsScope scope;
    std::vector<DeviceSettingsPage*> pages; // children of the dialog, in fill and commit order
    DeviceSettingsGCodePage* gcodePage = nullptr;
    DeviceSettingsDspPage* dspPage = nullptr;
    DeviceScanOffsetsPage* offsetsPage = nullptr;
    std::unique_ptr<SimulationSettingsTab> simulation;
    QSet<QWidget*> removedPages;
    int savedDesignUnits = 0;
    bool loaded = false;
    bool changedConnection = false;
};
