#pragma once

#include "machine/DeviceSelection.h"
#include "machine/PortChoices.h"

#include "geometry/XForm.h"

#include <QObject>

#include <functional>
#include <memory>

class AppContext;
class DeviceControls;
class StartFromBox;
class VexlarTools;
class Connection;
class DockVisibility;
class JobPanel;
class Protocol;
class MultiCameraWidget;
class QCheckBox;
class QDockWidget;
class QPoint;
struct UserDevice;

namespace Ui {
class MainWindow;
}

// The selected machine as the window shows it: the device and port boxes
// (with the port exclusion menu) and the device switch that creates,
// configures and connects the driver. Its parts: DeviceControls fits the
// laser panel, menus and docks to what the driver can do, StartFromBox keeps
// the Start From box and the origin marker, VexlarTools the Vexlar machines'
// own tools (focus calibration value, firmware upload, firmware version).
// The window builds it with the form it drives and connects the signals to
// the steps of the device switch that belong to other features.
class DeviceController : public QObject
{
    Q_OBJECT
public:
    struct Widgets {
        Ui::MainWindow& form;
        QCheckBox* redLight = nullptr;
        QDockWidget* console = nullptr;
        QDockWidget* macro = nullptr;
        QDockWidget* laserFiles = nullptr;
        // Which docks each machine shows.
        DockVisibility& docks;
        // The window's flag, true while it is being built or refilled: the
        // Start From box then stores no choice.
        const bool& windowInitializing;
        // The cameras dock, which shows the selected device's cameras.
        MultiCameraWidget* cameras = nullptr;
    };

    // Connects the form's signals (as the form's binding by name did).
    DeviceController(AppContext& context, const Widgets& widgets, QObject* parent = nullptr);
    ~DeviceController() override;
    // The hooks the window installs here and in the device selection, for its start-up check.
    QStringList emptyHooks();

    // Releases to "no device"; the window calls it once the project exists.
    void start();

    Protocol* protocol() const;
    Connection* connection() const;
    DeviceSelection& selection() { return *devices; }
    // Makes the record the current machine (null: none): its driver and
    // transport are created, configured and, with connect, connected; the
    // device controls follow what the driver can do. The docks as the user
    // left them go into the record of the machine they were shown for first,
    // the same one chosen again included; the chosen machine's then show.
    void selectDevice(UserDevice* device, const QString& port, bool connect);
    void releaseDevice();
    void syncRotaryState(bool connected);

    // The device box filled again from the preferences (deviceName chosen when
    // it names a usable record), then its current entry selected.
    void refreshDeviceList(const QString& deviceName);
    // A device profile file dropped on the window: its devices join the
    // list and the last becomes current, announced. Refused while the
    // machine is busy, as the device list's editor refuses it.
    void importDroppedDeviceFile(const QString& path);
    // A device record added by opening a device file, announced and selected
    // by the next device list refresh.
    UserDevice* pendingDevice = nullptr;
    bool deviceListRefreshing = false;

    void refreshPortList();
    // The system's serial ports as the port list reads them (the user's
    // exclusions are taken out afterwards); tests give their own.
    std::function<QList<SerialPortDescription>()> serialPortSource;
    // The system's stable port links, listed beside the ports they lead to.
    std::function<QList<SerialPortLink>()> serialLinkSource;

    // The job's Start From mode (JobSettings::OriginMode) the box shows.
    int startFromMode() const;
    void fillStartFromBox();
    void setOriginMode(int mode, bool ask);
    void resetOriginMarker(bool mirrored);
    // Applied to the design when a job is built: identity, or Y mirrored about
    // the page for mirrored rotary output.
    const XForm& jobOriginMarker() const;

    // Whether a galvo's external triggers are not polled (no galvo driver).
    bool noTriggerSupport() const { return triggersUnsupported; }

    // The machine's buttons, commands and menus as the driver and the simple
    // mode allow: job file buttons, framing, pause and stop, the laser
    // moves, print and cut, the galvo tools, Start and Home; the Move dock
    // hides without a machine. A job button is enabled only when the job
    // panel handles it (none before the panel exists).
    void applyMachineControls(bool simple, bool advanced, QDockWidget* moveDock, const JobPanel* jobs);
    // The material height box shows while the device's Z is in use
    // (enabled, and not relative moves only).
    void applyMaterialHeightControls(Protocol* driver, const UserDevice* device);
    // The galvo frequency box's range from the record's limits.
    void applyFrequencyRange(const UserDevice& device);
    // The device-dependent job buttons (texts follow the language).
    void applyJobButtons(Protocol* driver, const UserDevice& device);

    // The device box's entry: the record it stands for, null for none or an
    // unsupported kind.
    UserDevice* deviceOfEntry(int index) const;

    // The form's handlers (connected by the constructor).
    void on_cbDeviceList_currentIndexChanged(int index);
    void on_cbDeviceList_customContextMenuRequested(const QPoint& pos);
    // Resets the current device's connection, reading the old port exclusion
    // file again first.
    void on_pbDevices_customContextMenuRequested(const QPoint& pos);
    void on_cbSerialPort_currentIndexChanged(int index);
    void on_cbSerialPort_popupShown();
    void on_cbSerialPort_customContextMenuRequested(const QPoint& pos);
    // Enter in the port box: a listed entry's text chooses it, a device path
    // (a udev link, a pty) becomes the device's port as typed.
    void takeTypedPort();
    // The port box's context menu commands over the exclusion list.
    void on_SerialExcludePort();
    void on_SerialIncludePort();
    void on_SerialShowExcluded();
    void on_SerialHideExcluded();

    // The focus Z offset the controller keeps, edited by hand.
    void on_actionEdit_Calibration_Value_triggered();
    // New controller firmware from a chosen file; on a Vexlar 2 with the
    // start-up and configuration files of its folder once the user agreed.
    void on_actionUpload_new_Firmware_triggered();
    // The controller's firmware version, asked for in the console.
    void on_actionShow_Installed_Firmware_triggered();
    // Device Management: the devices dialog, modal, on the current layers
    // stored into the current device first.
    void openDeviceManagement();
    // The bridge's new address: the bridge wizard in select mode, the chosen
    // address into the current record, the device selected again.
    void on_pbRescan_clicked();

signals:
    // The driver is about to go: what runs on it (a test fire, idle jobs,
    // the trigger poll) stops first.
    void releasing();
    // No device is selected any more; the other features show none.
    void cleared();
    // A device's driver was created and the device controls applied; the
    // other features follow it.
    void selected();
    // The user chose a device in the box (after it was selected).
    void deviceChosen();
    // The driver's rotary state, for the laser dock's switch to show.
    void rotaryStateRead(bool on);

private:
    void connectForm();
    // The port box takes typed paths; its menu also opens over the typing field.
    void connectTypedPorts();
    void applyWorkspaceAndUnits(const UserDevice& device);
    void refillPortBox(const QString& remembered, Protocol* driver);
    void fillPortBox(const QList<PortChoice>& choices, const QString& remembered);
    void addUnknownDeviceEntries();
    void announceImportedDevice();
    void keepDockStates();
    void showDockStates(const UserDevice& device, Protocol* driver);

    AppContext& context;
    Widgets widgets;
    Ui::MainWindow* ui;
    std::unique_ptr<DeviceSelection> devices;
    std::unique_ptr<DeviceControls> controls;
    StartFromBox* startFrom = nullptr; // children
    VexlarTools* vexlar = nullptr;
    bool triggersUnsupported = true;
    // The identifier of the machine whose docks the window shows: the
    // device list replaces the records with copies on OK.
    QString docksShownFor;
};
