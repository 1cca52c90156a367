#include "camera/CameraDevicesDialog.h"
#include "ui_CameraDevicesDialog.h"

#include "camera/CameraIconImage.h"
#include "camera/UserCameraItem.h"
#include "camera/wizards/NewCameraWizard.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "job/JobPanel.h"
#include "prefs/Preferences.h"
#include "widgets/FileDialog.h"

#include "base/CompactUuid.h"
#include "base/Core_Docs.h"
#include "base/CriticalMessage.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The window's job controller is a child of the window the dialogs open over.
TestPatternRoad windowRoad(const AppContext& context)
{
    const QWidget* window = context.dialogParent();
    JobPanel* jobs = window ? window->findChild<JobPanel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return jobs ? TestPatternRoad{&jobs->road(), &jobs->frame()} : TestPatternRoad{};
}

} // namespace

CameraDevicesDialog::CameraDevicesDialog(AppContext& appContext, MultiCameraWidget* camerasDock, QWidget* parent)
    : QDialog(parent), context(appContext), dock(camerasDock), ui(new Ui::CameraDevicesDialog)
{
    ui->setupUi(this);
    duplicateAction = new QAction(tr("Duplicate"), this);
    setIconAction = new QAction(tr("Set Icon"), this);
    renameAction = new QAction(tr("Rename"), this);
    removeIconAction = new QAction(tr("Remove Icon"), this);
    orderByNameAction = new QAction(tr("Order by Name"), this);
    orderByTypeAction = new QAction(tr("Order by Type"), this);
    connect(duplicateAction, &QAction::triggered, this, &CameraDevicesDialog::on_duplicate);
    connect(setIconAction, &QAction::triggered, this, &CameraDevicesDialog::on_setIcon);
    connect(renameAction, &QAction::triggered, this, &CameraDevicesDialog::on_rename);
    connect(removeIconAction, &QAction::triggered, this, &CameraDevicesDialog::on_removeIcon);
    connect(orderByNameAction, &QAction::triggered, this, &CameraDevicesDialog::on_orderByName);
    connect(orderByTypeAction, &QAction::triggered, this, &CameraDevicesDialog::on_orderByType);
    fillList();
    connect(ui->lvDevices->model(), &QAbstractItemModel::rowsMoved, this, &CameraDevicesDialog::listRowsMoved);
}

CameraDevicesDialog::~CameraDevicesDialog()
{
    reopenDockStreams();
    delete ui;
}

std::shared_ptr<UserDeviceCamera> CameraDevicesDialog::deepCopyCamera(const std::shared_ptr<UserDeviceCamera>& camera)
{
    if (!camera) {
        qWarning("DeepCopyCamera called with null pointer");
        return {};
    }
    QJsonObject object;
    writeCameraSettingsJson(*camera, object);
    auto copy = std::make_shared<UserDeviceCamera>();
    readCameraSettingsJson(*copy, object);
    return copy;
}

void CameraDevicesDialog::fillList()
{
    const int side = 2 * QFontMetrics(ui->lvDevices->font()).lineSpacing();
    ui->lvDevices->setIconSize(QSize(side, side));
    device = context.currentDevice();
    cameras.clear();
    if (device)
        for (const std::shared_ptr<UserDeviceCamera>& camera : device->Cameras)
            cameras.append(deepCopyCamera(camera));
    ui->lblSummary->clear();
    buildRows();
    ui->pbEdit->setEnabled(false);
    ui->pbRemove->setEnabled(false);
}

void CameraDevicesDialog::buildRows()
{
    ui->lvDevices->clear();
    for (const std::shared_ptr<UserDeviceCamera>& camera : std::as_const(cameras))
        makeUserCameraItem(camera);
}

void CameraDevicesDialog::makeUserCameraItem(const std::shared_ptr<UserDeviceCamera>& camera, UserCameraItem* existing)
{
    if (!camera) {
        qWarning("MakeUserCameraItem called with null pDefCamera");
        return;
    }
    if (existing) {
        existing->setRecord(camera);
        return;
    }
    // An added row is no move: the view must still learn of it, so the
    // model's signals stay on.
    ui->lvDevices->addItem(new UserCameraItem(camera));
}

UserCameraItem* CameraDevicesDialog::singleSelectedItem() const
{
    const QList<QListWidgetItem*> selected = ui->lvDevices->selectedItems();
    return selected.size() == 1 ? UserCameraItem::from(selected.first()) : nullptr;
}

void CameraDevicesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, &CameraDevicesDialog::slot_firstTimer);
}

void CameraDevicesDialog::slot_firstTimer() {}

bool CameraDevicesDialog::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

void CameraDevicesDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Core_Docs::openDocs(u"AddDevice"_s);
        return;
    }
    QDialog::keyPressEvent(event);
}

void CameraDevicesDialog::on_lvDevices_itemSelectionChanged()
{
    const QList<QListWidgetItem*> selected = ui->lvDevices->selectedItems();
    ui->pbEdit->setEnabled(!selected.isEmpty());
    ui->pbRemove->setEnabled(!selected.isEmpty());
    if (selected.isEmpty()) {
        ui->lblSummary->clear();
        return;
    }
    const UserCameraItem* item = UserCameraItem::from(selected.first());
    if (item && item->record())
        ui->lblSummary->setText(tr("Camera: %1").arg(item->record()->DisplayName));
    else
        ui->lblSummary->setText(tr("Error: Selected item has invalid data."));
}

std::unique_ptr<NewCameraWizard> CameraDevicesDialog::makeWizard(std::shared_ptr<Vision::StreamPlayer> player)
{
    auto wizard = std::make_unique<NewCameraWizard>(this, std::move(player), context, windowRoad(context));
    wizard->setPresetMachine(&context.machine());
    wizard->setOtherCameras(cameras);
    return wizard;
}

std::shared_ptr<UserDeviceCamera> CameraDevicesDialog::runWizard(NewCameraWizard& wizard)
{
    // A new camera's wizard adds its record to the device when accepted; here
    // the device's list changes only on OK, so that registration is undone.
    const QList<std::shared_ptr<UserDeviceCamera>> before = device ? device->Cameras : QList<std::shared_ptr<UserDeviceCamera>>();
    const int result = wizard.exec();
    if (device && device->Cameras != before)
        device->Cameras = before;
    if (result != QDialog::Accepted) {
        qDebug("NewCameraWizard cancelled.");
        return {};
    }
    std::shared_ptr<UserDeviceCamera> record = wizard.streamPlayer() ? wizard.streamPlayer()->cameraRecord() : nullptr;
    if (!record)
        qWarning("Failed to create a new camera device from the wizard.");
    return record;
}

void CameraDevicesDialog::keepPendingPlayer(NewCameraWizard& wizard, const QString& guid)
{
    // A later player for the same camera replaces the earlier one.
    if (std::shared_ptr<Vision::StreamPlayer> player = wizard.takeStreamPlayer())
        pendingPlayers.insert(guid, std::move(player));
}

void CameraDevicesDialog::on_pbAddNew_clicked()
{
    addFromWizard(*makeWizard({}));
}

void CameraDevicesDialog::addFromWizard(NewCameraWizard& wizard)
{
    const std::shared_ptr<UserDeviceCamera> record = runWizard(wizard);
    if (!record)
        return;
    keepPendingPlayer(wizard, record->GUID);
    cameras.append(record);
    makeUserCameraItem(record);
    on_lvDevices_itemSelectionChanged();
}

void CameraDevicesDialog::on_duplicate()
{
    if (ui->lvDevices->selectedItems().size() != 1)
        return;
    UserCameraItem* item = singleSelectedItem();
    if (!item || !item->record()) {
        qWarning("Selected item is not a valid camera device.");
        return;
    }
    auto copy = std::make_shared<UserDeviceCamera>(*item->record());
    // The copy is a camera of its own: sharing the original's id would let
    // its stream and panel be taken for the original's.
    copy->setGUID(newCompactUuid(8));
    std::unique_ptr<NewCameraWizard> wizard = makeWizard({});
    wizard->setCamera(copy);
    addFromWizard(*wizard);
}

void CameraDevicesDialog::on_lvDevices_doubleClicked()
{
    on_pbEdit_clicked();
}

void CameraDevicesDialog::on_pbEdit_clicked()
{
    const QList<QListWidgetItem*> selected = ui->lvDevices->selectedItems();
    if (selected.isEmpty()) {
        qWarning("No camera device selected for editing.");
        return;
    }
    UserCameraItem* item = UserCameraItem::from(selected.first());
    if (!item || !item->record()) {
        qWarning("Selected item is not a valid camera device.");
        return;
    }
    if (!editThroughLivePanel(*item)) {
        std::unique_ptr<NewCameraWizard> wizard = makeWizard({});
        wizard->setCamera(item->record());
        const std::shared_ptr<UserDeviceCamera> record = runWizard(*wizard);
        if (!record)
            return;
        keepPendingPlayer(*wizard, record->GUID);
        const qsizetype index = cameras.indexOf(item->record());
        if (index >= 0)
            cameras[index] = record;
        makeUserCameraItem(record, item);
    }
    on_lvDevices_itemSelectionChanged();
}

void CameraDevicesDialog::on_pbRemove_clicked()
{
    const QList<QListWidgetItem*> selected = ui->lvDevices->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.first();
    ui->lvDevices->removeItemWidget(item);
    if (const UserCameraItem* row = UserCameraItem::from(item))
        cameras.removeOne(row->record());
    delete item;
}

void CameraDevicesDialog::on_rename()
{
    UserCameraItem* item = singleSelectedItem();
    if (!item || !item->record())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Rename Device"), tr("Device Name"), QLineEdit::Normal,
                                               item->record()->DisplayName, &ok);
    if (!ok)
        return;
    if (name.isEmpty()) {
        QMessageBox::warning(this, tr("Rename Device"), tr("Device name cannot be empty."), QMessageBox::Ok);
        return;
    }
    item->record()->setDisplayName(name);
    item->setShownName(name);
}

void CameraDevicesDialog::on_setIcon()
{
    UserCameraItem* item = singleSelectedItem();
    if (!item || !item->record())
        return;
    Preferences* prefs = context.preferences();
    QString folder = prefs ? prefs->LastImportPath : QString();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QStringList files =
        openFilesDialog(this, tr("Load Icon"), tr("PNG Files (*.png)"), folder, OpenOneFile, {}, {});
    if (files.isEmpty())
        return;
    const CameraIconImage icon = CameraIconImage::fromFile(files.first());
    if (icon.base64.isEmpty()) {
        showCriticalMessage(tr("Load Icon"), icon.error);
        return;
    }
    item->record()->json.insert("DeviceIcon"_L1, icon.base64);
    if (prefs)
        prefs->LastImportPath = QFileInfo(files.first()).absolutePath();
    buildRows();
}

void CameraDevicesDialog::on_removeIcon()
{
    UserCameraItem* item = singleSelectedItem();
    if (!item || !item->record())
        return;
    item->record()->json.remove("DeviceIcon"_L1);
    buildRows();
}

// Ordering is offered but, as before, leaves the list as the user arranged it.
void CameraDevicesDialog::on_orderByName() {}

void CameraDevicesDialog::on_orderByType() {}

QList<QAction*> CameraDevicesDialog::contextMenuActions() const
{
    const UserCameraItem* item = singleSelectedItem();
    if (!item)
        return {};
    QList<QAction*> actions{duplicateAction, setIconAction, renameAction};
    if (item->record() && !item->record()->json.value("DeviceIcon"_L1).toString().isEmpty())
        actions.append(removeIconAction);
    if (ui->lvDevices->count() > 1)
        actions << nullptr << orderByNameAction << orderByTypeAction;
    return actions;
}

void CameraDevicesDialog::on_lvDevices_customContextMenuRequested(const QPoint& point)
{
    const QList<QAction*> actions = contextMenuActions();
    if (actions.isEmpty())
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : actions) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
    menu->popup(ui->lvDevices->viewport()->mapToGlobal(point));
}

void CameraDevicesDialog::listRowsMoved()
{
    cameras.clear();
    for (int row = 0; row < ui->lvDevices->count(); ++row)
        if (const UserCameraItem* item = UserCameraItem::from(ui->lvDevices->item(row)))
            cameras.append(item->record());
}

void CameraDevicesDialog::on_CameraDevicesDialog_accepted()
{
    if (device)
        device->Cameras = cameras;
    handPendingPlayersToPanels();
    pendingPlayers.clear();
    // The device record changed, then its whole camera list: the dock builds
    // its panels again from the new list.
    emit context.machine().deviceChanged();
    rebuildDockPanels();
}

void CameraDevicesDialog::takeEditedRecord(UserCameraItem& item, const std::shared_ptr<UserDeviceCamera>& edited)
{
    std::shared_ptr<UserDeviceCamera> copy = deepCopyCamera(edited);
    if (!copy)
        return;
    const qsizetype index = cameras.indexOf(item.record());
    if (index >= 0)
        cameras[index] = copy;
    makeUserCameraItem(copy, &item);
}
