#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class AppContext;
class DeviceCameraControls;
class MultiCameraWidget;
class NewCameraWizard;
class QAction;
class QListWidgetItem;
class UserCameraItem;
struct UserDevice;
class UserDeviceCamera;

namespace Ui {
class CameraDevicesDialog;
}

namespace Vision {
class StreamPlayer;
}

// "Device Cameras": adds, edits, duplicates, renames, gives pictures to,
// reorders and removes the cameras of the current device. It works on deep
// copies of the camera records; only OK writes the list back into the device
// and tells the window and the cameras dock. A camera that has a live panel
// in the dock is edited on the panel's own stream.
class CameraDevicesDialog : public QDialog
{
    Q_OBJECT

public:
    // The device is the context's current one, which must exist; dock may be
    // null (no camera is live then).
    CameraDevicesDialog(AppContext& context, MultiCameraWidget* dock, QWidget* parent = nullptr);
    ~CameraDevicesDialog() override;

    const QList<std::shared_ptr<UserDeviceCamera>>& workingCameras() const { return cameras; }
    // The players the wizards handed back, by camera GUID.
    const QMap<QString, std::shared_ptr<Vision::StreamPlayer>>& pendingStreamPlayers() const { return pendingPlayers; }
    // The context menu's entries for the current selection; empty without
    // exactly one selected row.
    QList<QAction*> contextMenuActions() const;
    // The record's deep copy: written to JSON and read back; null for null.
    static std::shared_ptr<UserDeviceCamera> deepCopyCamera(const std::shared_ptr<UserDeviceCamera>& camera);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // F1 is the dialog's own help, before the main window's F1 shortcut.
    bool event(QEvent* event) override;

private slots:
    void slot_firstTimer();
    void on_lvDevices_itemSelectionChanged();
    void on_pbAddNew_clicked();
    void on_pbEdit_clicked();
    void on_pbRemove_clicked();
    void on_CameraDevicesDialog_accepted();
    void on_lvDevices_doubleClicked();
    void on_lvDevices_customContextMenuRequested(const QPoint& point);
    void on_duplicate();
    void on_setIcon();
    void on_rename();
    void on_removeIcon();
    void on_orderByName();
    void on_orderByType();
    // The list model's rows moved (a drag): the working list follows.
    void listRowsMoved();

private:
    void fillList();
    void buildRows();
    void makeUserCameraItem(const std::shared_ptr<UserDeviceCamera>& camera, UserCameraItem* existing = nullptr);
    // The only selected row; null unless exactly one row is selected.
    UserCameraItem* singleSelectedItem() const;
    std::unique_ptr<NewCameraWizard> makeWizard(std::shared_ptr<Vision::StreamPlayer> player);
    // Runs the wizard; on acceptance the wizard's record and handed-back
    // player, or null when it was cancelled or gave no record.
    std::shared_ptr<UserDeviceCamera> runWizard(NewCameraWizard& wizard);
    void keepPendingPlayer(NewCameraWizard& wizard, const QString& guid);
    // Runs a wizard for a new camera and, accepted, lists the camera it made.
    void addFromWizard(NewCameraWizard& wizard);
    // Editing through the dock's panel of the camera; false when it has none.
    bool editThroughLivePanel(UserCameraItem& item);
    std::shared_ptr<DeviceCameraControls> livePanel(const std::shared_ptr<UserDeviceCamera>& camera) const;
    void handPendingPlayersToPanels();
    void rebuildDockPanels();
    // The dock's streams may run again: no camera wizard of this dialog is open.
    void reopenDockStreams();
    // After an accepted edit on a live panel: the working copy becomes a copy
    // of the edited record, so OK keeps the edit.
    void takeEditedRecord(UserCameraItem& item, const std::shared_ptr<UserDeviceCamera>& edited);

    AppContext& context;
    MultiCameraWidget* dock;
    Ui::CameraDevicesDialog* ui;
    UserDevice* device = nullptr;
    QList<std::shared_ptr<UserDeviceCamera>> cameras;
    QMap<QString, std::shared_ptr<Vision::StreamPlayer>> pendingPlayers;
    QAction* duplicateAction;
    QAction* setIconAction;
    QAction* renameAction;
    QAction* removeIconAction;
    QAction* orderByNameAction;
    QAction* orderByTypeAction;
};
