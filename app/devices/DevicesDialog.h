#pragma once

#include "devices/DeviceWizard.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class AppContext;
class MachineSession;
class Preferences;
class QAction;
class QListWidgetItem;
class UserItem;
struct DiscoveredDevice;
struct UserDevice;

namespace Ui {
class DevicesDialog;
}

// "Devices": the list of configured machines. It works on its own copy of
// the preferences' device list (the working list) and commits it on OK,
// telling the main window (events 1003 and 1019); Cancel drops the copy.
// Records of kinds this build does not know have no entry but stay in the
// working list and are committed with it, at the end after a drag.
// The commit is refused while the current driver is busy with a job, since
// it takes the device record away from the driver.
// Creating, editing and duplicating go through the new-device wizard of the
// factory given (disabled without one), and so do the devices found by "Find
// My Laser" (USB) and "Corvane Bridge" (the network), whose wizards come from
// their factories. Export writes the selected device as a bundle (the
// bundle export dialog, that device alone checked). Import takes device
// profiles and, given the window's context, the devices and material
// libraries of bundles; "Import Preferences / Bundle" runs the window's
// preferences import. Both commit first and reload the working list after.
class DevicesDialog : public QDialog
{
    Q_OBJECT
public:
    // machine: whose driver lets go of the records and learns of the new
    // list; prefs: the record whose device list the dialog edits. context:
    // the window a bundle import works for (not owned); without one, bundles
    // are not offered. All outlive the dialog.
    DevicesDialog(MachineSession& machine, Preferences& prefs,
                  QWidget* parent = nullptr, DeviceWizardFactory wizards = deviceWizardFactory(),
                  AppContext* context = nullptr);
    ~DevicesDialog() override;

    // The working list, in order (for the tests and the discovery flow).
    const std::vector<std::unique_ptr<UserDevice>>& devices() const { return workingDevices; }
    UserDevice* defaultRecord() const { return defaultDevice; }
    // Takes ownership of a new record: kind defaults, appended with an entry.
    void addDevice(std::unique_ptr<UserDevice> device);

    // OK: refused (with a message) while the current driver is busy.
    void accept() override;

    QAction* duplicateAction() const { return actDuplicate; }
    QAction* setIconAction() const { return actSetIcon; }
    QAction* renameAction() const { return actRename; }
    QAction* removeIconAction() const { return actRemoveIcon; }
    QAction* orderByNameAction() const { return actOrderByName; }
    QAction* orderByTypeAction() const { return actOrderByType; }

private slots:
    void on_lvDevices_itemSelectionChanged();
    void on_pbAddNew_clicked();
    void on_pbEdit_clicked();
    void on_pbMakeDefault_clicked();
    void on_pbRemove_clicked();
    void on_DevicesDialog_accepted();
    void on_lvDevices_doubleClicked(const QModelIndex& index);
    void on_pbImport_clicked();
    void on_pbImportPrefs_clicked();
    void on_pbExport_clicked();
    void on_pbAuto_clicked();
    void on_pbBridge_clicked();
    void on_lvDevices_customContextMenuRequested(const QPoint& position);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Connected by hand (the actions and the list model): names that
    // connect-by-name would look up in vain.
    void on_duplicate();
    void on_rename();
    void on_setIcon();
    void on_removeIcon();
    void on_orderByName();
    void on_orderByType();
    void on_lvDevices_rowsMoved();

    void loadDevices();
    void refreshList();
    void updateItem(UserDevice* device, bool isDefault, UserItem* item);
    void updateSummary(const UserDevice& device);
    void commit();
    // Shows why and returns true while the current driver is busy.
    bool refusedWhileBusy();
    UserItem* selectedItem() const;
    UserItem* singleSelectedItem() const;
    std::unique_ptr<DeviceWizard> makeWizard();
    void editDevice(UserItem* item);
    void orderBy(const std::function<bool(const UserDevice&, const UserDevice&)>& less);
    void createActions();
    void setDeviceButtonsEnabled(bool enabled);
    // Find My Laser: a GRBL CNC router found by its bed width becomes a
    // device with laser and CNC macros at once (true); otherwise false.
    bool addCncRouter(const UserDevice& record, const DiscoveredDevice& found);
    // The first device that wants per-minute speeds switches the unit mode.
    void switchToPerMinuteUnits(bool perMinute);
    void finishInWizard(const UserDevice& found, int startPage, bool perMinute);

    Preferences& prefs() const { return prefsRecord; }

    MachineSession& machine;
    Preferences& prefsRecord;
    std::unique_ptr<Ui::DevicesDialog> form;
    // hook-given: by the dialog's maker, from the device wizard seam
    DeviceWizardFactory wizardFactory;
    AppContext* appContext = nullptr;
    std::vector<std::unique_ptr<UserDevice>> workingDevices;
    UserDevice* defaultDevice = nullptr;
    QAction* actDuplicate = nullptr;
    QAction* actSetIcon = nullptr;
    QAction* actRename = nullptr;
    QAction* actRemoveIcon = nullptr;
    QAction* actOrderByName = nullptr;
    QAction* actOrderByType = nullptr;
};
