#include "devices/DevicesDialog.h"

#include "ui_DevicesDialog.h"

#include "prefs/Preferences.h"
#include "context/MachineSession.h"
#include "bundles/BundleExportDialog.h"
#include "bundles/BundleImportDialog.h"
#include "bundles/PreferencesOrBundleImport.h"
#include "devices/DeviceDisplay.h"
#include "dialogs/DeviceAreaSummary.h"
#include "dialogs/DeviceConnectionName.h"
#include "devices/DeviceIconFile.h"
#include "devices/UserItem.h"
#include "widgets/FileDialog.h"
#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"
#include "prefs/ImportedFirmwarePaths.h"
#include "theme/SettingsFolder.h"

#include "AppStartupRecord.h"
#include "base/Core_Docs.h"
#include "device/UserDevice.h"
#include "document/BundleManifest.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/transport/Connection.h"
#include "device/LensRecordCheck.h"

#include <QAction>
#include <QFileInfo>
#include <QInputDialog>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace {
const QString customGCodeKind = QStringLiteral("Custom GCode");
const QString iconKey = QStringLiteral("DeviceIcon");

// The kind text of an entry: a custom G-code device shows its dialect.
QString kindText(const UserDevice& device)
{
    const QJsonValue flavor = device.Settings.value(QStringLiteral("GCodeFlavor"));
    if (device.Name == customGCodeKind && flavor.isString())
        return customGCodeDialectName(gcodeFlavorFromName(flavor.toString()));
    return device.Name;
}

bool showsAddress(int connectionKind)
{
    using K = ConnectionKind;
    for (K kind : {K::UDP, K::TCP, K::TCP_Relay, K::HTTP}) {
        if (connectionKind == static_cast<int>(kind))
            return true;
    }
    return false;
}

} // namespace

DevicesDialog::DevicesDialog(MachineSession& machine, Preferences& prefs, QWidget* parent,
                             DeviceWizardFactory wizards, AppContext* context)
    : QDialog(parent)
    , machine(machine)
    , prefsRecord(prefs)
    , form(new Ui::DevicesDialog)
    , wizardFactory(std::move(wizards))
    , appContext(context)
{
    form->setupUi(this);
    createActions();
    form->pbAuto->setText(tr("Find My Laser"));
    // The window's preferences import needs the window.
    form->pbImportPrefs->setEnabled(appContext != nullptr);
    // Finding a machine ends in the new-device wizard.
    for (QWidget* adding : {form->pbAddNew, form->pbAuto, form->pbBridge})
        adding->setEnabled(bool(wizardFactory));
    loadDevices();
    connect(form->lvDevices->model(), &QAbstractItemModel::rowsMoved, this, &DevicesDialog::on_lvDevices_rowsMoved);
}

DevicesDialog::~DevicesDialog() = default;

void DevicesDialog::createActions()
{
    const auto make = [this](const QString& text, void (DevicesDialog::*slot)()) {
        auto* action = new QAction(text, this);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    actDuplicate = make(tr("Duplicate", "Make a copy of the item"), &DevicesDialog::on_duplicate);
    actSetIcon = make(tr("Set Icon"), &DevicesDialog::on_setIcon);
    actRename = make(tr("Rename", "Rename Device"), &DevicesDialog::on_rename);
    actRemoveIcon = make(tr("Remove Icon"), &DevicesDialog::on_removeIcon);
    actOrderByName = make(tr("Order by Name", "Sort the entries by name"), &DevicesDialog::on_orderByName);
    actOrderByType = make(tr("Order by Type", "Sort the entries by type"), &DevicesDialog::on_orderByType);
    actDuplicate->setEnabled(bool(wizardFactory));
}

void DevicesDialog::loadDevices()
{
    const int side = 2 * form->lvDevices->fontMetrics().lineSpacing();
    form->lvDevices->setIconSize(QSize(side, side));
    defaultDevice = nullptr;
    workingDevices.clear();
    const QList<UserDevice*>& source = prefs().DeviceList;
    for (int i = 0; i < source.size(); ++i) {
        if (!source.at(i))
            continue;
        workingDevices.push_back(std::make_unique<UserDevice>(*source.at(i)));
        if (i == prefs().DefaultDevice)
            defaultDevice = workingDevices.back().get();
    }
    form->lblSummary->clear();
    form->lblSummary2->clear();
    refreshList();
    setDeviceButtonsEnabled(false);
    form->pbImportPrefs->setVisible(countUsableDevices(prefs()) == 0);
}

void DevicesDialog::refreshList()
{
    form->lvDevices->clear();
    for (const auto& device : workingDevices)
        updateItem(device.get(), device.get() == defaultDevice, nullptr);
}

void DevicesDialog::updateItem(UserDevice* device, bool isDefault, UserItem* item)
{
    const ProtocolDescriptor* kind = usableDeviceKind(device);
    if (!kind || connectionKindName(device->ConnectionKind).isEmpty())
        return;
    if (!item) {
        item = new UserItem(device);
        const QSignalBlocker blocker(form->lvDevices->model());
        form->lvDevices->addItem(item);
    }
    item->setIcon(deviceEntryIcon(*device, kind));
    item->nameLine = (isDefault ? QStringLiteral("*") : QString()) + device->DisplayName;
    item->infoLine = QStringLiteral("%1 | %2").arg(kindText(*device), kind->category());
    item->updateText();
}

void DevicesDialog::setDeviceButtonsEnabled(bool enabled)
{
    form->pbEdit->setEnabled(enabled && wizardFactory);
    form->pbMakeDefault->setEnabled(enabled);
    form->pbRemove->setEnabled(enabled);
    form->pbExport->setEnabled(enabled);
}

void DevicesDialog::on_pbExport_clicked()
{
    UserItem* item = selectedItem();
    if (!item)
        return;
    BundleExportDialog exporter(this, false, &prefs());
    exporter.focusDevice = item->device;
    exporter.exec();
}

UserItem* DevicesDialog::selectedItem() const
{
    const QList<QListWidgetItem*> selected = form->lvDevices->selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<UserItem*>(selected.first());
}

UserItem* DevicesDialog::singleSelectedItem() const
{
    const QList<QListWidgetItem*> selected = form->lvDevices->selectedItems();
    return selected.size() == 1 ? static_cast<UserItem*>(selected.first()) : nullptr;
}

void DevicesDialog::on_lvDevices_itemSelectionChanged()
{
    UserItem* item = selectedItem();
    setDeviceButtonsEnabled(item != nullptr);
    if (item)
        updateSummary(*item->device);
}

void DevicesDialog::updateSummary(const UserDevice& device)
{
    const ProtocolDescriptor* kind = usableDeviceKind(&device);
    QString first = device.Name;
    const QString connection = deviceConnectionName(kind && kind->isGalvo, device.ConnectionKind).text;
    if (!connection.isEmpty())
        first += QStringLiteral(" - ") + connection;
    if (showsAddress(device.ConnectionKind))
        first += QStringLiteral(" : ") + device.Info;
    form->lblSummary->setText(first);

    QString second = deviceAreaSummary(QStringLiteral("%1mm x %2mm").arg(int(device.Width)).arg(int(device.Height)),
                                       kind && kind->isGalvo, device.MirrorX, device.MirrorY);
    if (!kind || kind->autoHomeChoice)
        second += device.HomeOnStartup ? QStringLiteral(", home on startup") : QStringLiteral(", auto-home disabled");
    form->lblSummary2->setText(second);
}

void DevicesDialog::addDevice(std::unique_ptr<UserDevice> device)
{
    if (const ProtocolDescriptor* kind = usableDeviceKind(device.get()))
        kind->applyKindRules(device->HomeOnStartup, device->Settings);
    UserDevice* record = device.get();
    workingDevices.push_back(std::move(device));
    updateItem(record, false, nullptr);
    on_lvDevices_itemSelectionChanged();
}

std::unique_ptr<DeviceWizard> DevicesDialog::makeWizard()
{
    return wizardFactory ? wizardFactory(this) : nullptr;
}

void DevicesDialog::on_pbAddNew_clicked()
{
    std::unique_ptr<DeviceWizard> wizard = makeWizard();
    if (!wizard || wizard->exec() != QDialog::Accepted)
        return;
    auto device = std::make_unique<UserDevice>();
    *device = wizard->buildDevice();
    addDevice(std::move(device));
}

void DevicesDialog::editDevice(UserItem* item)
{
    std::unique_ptr<DeviceWizard> wizard = makeWizard();
    if (!item || !wizard)
        return;
    UserDevice* device = item->device;
    wizard->loadDevice(UserDevice(*device));
    if (wizard->exec() == QDialog::Accepted)
        *device = wizard->buildDevice();
    updateItem(device, device == defaultDevice, item);
    updateSummary(*device);
}

void DevicesDialog::on_pbEdit_clicked()
{
    editDevice(selectedItem());
}

void DevicesDialog::on_lvDevices_doubleClicked(const QModelIndex& index)
{
    editDevice(static_cast<UserItem*>(form->lvDevices->item(index.row())));
}

void DevicesDialog::on_pbMakeDefault_clicked()
{
    if (UserItem* item = selectedItem()) {
        defaultDevice = item->device;
        refreshList();
    }
}

void DevicesDialog::on_pbRemove_clicked()
{
    UserItem* item = selectedItem();
    if (!item)
        return;
    UserDevice* device = item->device;
    if (device == defaultDevice)
        defaultDevice = nullptr;
    delete item;
    std::erase_if(workingDevices, [device](const auto& record) { return record.get() == device; });
}

bool DevicesDialog::refusedWhileBusy()
{
    Protocol* driver = machine.driver();
    if (!driver || !driver->IsBusy())
        return false;
    showWarningMessage(windowTitle(),
                       tr("The machine is busy with a job. Stop the job before changing the device list."), false,
                       false, this);
    return true;
}

void DevicesDialog::accept()
{
    if (!refusedWhileBusy())
        QDialog::accept();
}

void DevicesDialog::on_DevicesDialog_accepted()
{
    commit();
}

void DevicesDialog::commit()
{
    Preferences& p = prefs();
    p.removeUnknownDevices();
    // The driver lets go of its record before the record is freed.
    appStartupRecord().device = nullptr;
    if (Protocol* driver = machine.driver())
        driver->ApplySettings(nullptr);
    p.clearDevices();
    // No default device is stored as -1, so a start never opens a machine
    // that only took the removed one's place.
    p.DefaultDevice = -1;
    for (auto& device : workingDevices) {
        if (device.get() == defaultDevice)
            p.DefaultDevice = int(p.DeviceList.size());
        p.DeviceList.append(device.release());
    }
    workingDevices.clear();
    defaultDevice = nullptr;
    emit machine.deviceChanged();
    emit machine.deviceProfilesChanged();
}

void DevicesDialog::on_pbImport_clicked()
{
    const QString filter = appContext ? tr("Device Profile (*.%1 *.%2 *.%3)")
                                            .arg(QLatin1String(bundle::deviceExtension),
                                                 QLatin1String(bundle::bundleExtension),
                                                 QLatin1String(bundle::vendorBundleExtension))
                                      : tr("Device Profile (*.%1)").arg(QLatin1String(bundle::deviceExtension));
    const QStringList files = openFilesDialog(this, tr("Load Device Profile"), filter, prefs().LastImportPath,
                                              OpenOneFile, QString(), QString());
    if (files.isEmpty())
        return;
    const QString& path = files.first();
    // The end of the name decides, in its own letters ("x.QVZIP" is read as a profile).
    const bool bundleFile = path.endsWith(QLatin1String(bundle::bundleExtension)) ||
                            path.endsWith(QLatin1String(bundle::vendorBundleExtension));
    if (bundleFile && !appContext)
        return;
    if (refusedWhileBusy())
        return;
    commit();
    if (bundleFile) {
        runBundleImport(path, this, true, false, *appContext);
    } else if (prefs().importDeviceProfile(path)) {
        const QString note = importedFirmwareNote(std::exchange(prefs().importedFirmwareDropped, QStringList()));
        if (!note.isEmpty())
            showInfoMessage(tr("Device Profile Imported"), plainAlertText(note), false, false, this);
        const QString lenses =
            refusedCameraRecordsNote(std::exchange(prefs().importedCalibrationsRefused, QStringList()));
        if (!lenses.isEmpty())
            showWarningMessage(tr("Device Profile Imported"), plainAlertText(lenses), false, false, this);
    }
    loadDevices();
}

// The window's import replaces the preferences' device list itself: the
// working list is read again afterwards, and edits made here are dropped.
void DevicesDialog::on_pbImportPrefs_clicked()
{
    if (!appContext)
        return;
    importPreferencesOrBundle(*appContext, this);
    loadDevices();
}

void DevicesDialog::on_lvDevices_customContextMenuRequested(const QPoint& position)
{
    UserItem* item = singleSelectedItem();
    if (!item)
        return;
    QMenu menu(this);
    menu.addAction(actDuplicate);
    menu.addAction(actSetIcon);
    menu.addAction(actRename);
    const QJsonValue icon = item->device->Settings.value(iconKey);
    if (icon.isString() && !icon.toString().isEmpty())
        menu.addAction(actRemoveIcon);
    if (form->lvDevices->count() > 1) {
        menu.addSeparator();
        menu.addAction(actOrderByName);
        menu.addAction(actOrderByType);
    }
    menu.exec(form->lvDevices->viewport()->mapToGlobal(position));
}

void DevicesDialog::on_duplicate()
{
    UserItem* item = singleSelectedItem();
    if (!item || !wizardFactory)
        return;
    const QJsonObject list{{QStringLiteral("DeviceList"), Preferences::deviceListToJson({item->device})}};
    QList<UserDevice*> copies = prefs().readDeviceList(list.value(QStringLiteral("DeviceList")));
    if (copies.size() != 1) {
        qDeleteAll(copies);
        return;
    }
    std::unique_ptr<UserDevice> duplicate(copies.first());
    duplicate->DisplayName += tr(" (Duplicate)", "adj: A is a *duplicate* of B");
    duplicate->GUID = prefs().makeUniqueId();
    std::unique_ptr<DeviceWizard> wizard = makeWizard();
    wizard->loadDevice(UserDevice(*duplicate));
    wizard->setSkipConfigImport(true);
    if (wizard->exec() != QDialog::Accepted)
        return;
    *duplicate = wizard->buildDevice();
    addDevice(std::move(duplicate));
}

void DevicesDialog::on_rename()
{
    UserItem* item = singleSelectedItem();
    if (!item)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Rename Device"), tr("Device Name"), QLineEdit::Normal,
                                               item->device->DisplayName, &ok);
    if (!ok)
        return;
    if (name.isEmpty()) {
        showWarningMessage(tr("Rename Device"), tr("Device name cannot be empty."), false, false, this);
        return;
    }
    item->device->DisplayName = name;
    updateItem(item->device, item->device == defaultDevice, item);
}

void DevicesDialog::on_setIcon()
{
    UserItem* item = singleSelectedItem();
    if (!item)
        return;
    QString start = prefs().LastImportPath;
    if (start.isEmpty())
        start = documentsFolderPath();
    const QStringList files =
        openFilesDialog(this, tr("Load Icon"), tr("PNG Files (*.png)"), start, OpenOneFile, QString(), QString());
    if (files.isEmpty())
        return;
    const DeviceIconFile icon = readDeviceIconFile(files.first());
    const QString title = tr("Load Icon");
    switch (icon.result) {
    case DeviceIconFile::NotAnImage:
        showCriticalMessage(title, tr("Failure loading icon file!"), false, false, this);
        return;
    case DeviceIconFile::TooSmall:
        showCriticalMessage(title, tr("Icon size must be at least %1x%1 pixels.").arg(DeviceIconFile::minimumSide),
                            false, false, this);
        return;
    case DeviceIconFile::TooLarge:
        showCriticalMessage(title,
                            tr("Icon size must be smaller than %1x%1 pixels.").arg(DeviceIconFile::maximumSide),
                            false, false, this);
        return;
    case DeviceIconFile::Ok:
        break;
    }
    item->device->Settings.insert(iconKey, icon.base64);
    prefs().LastImportPath = QFileInfo(files.first()).absolutePath();
    refreshList();
}

void DevicesDialog::on_removeIcon()
{
    if (UserItem* item = singleSelectedItem()) {
        item->device->Settings.remove(iconKey);
        refreshList();
    }
}

void DevicesDialog::orderBy(const std::function<bool(const UserDevice&, const UserDevice&)>& less)
{
    std::stable_sort(workingDevices.begin(), workingDevices.end(),
                     [&less](const auto& a, const auto& b) { return less(*a, *b); });
    refreshList();
}

void DevicesDialog::on_orderByName()
{
    orderBy([](const UserDevice& a, const UserDevice& b) { return a.DisplayName < b.DisplayName; });
}

void DevicesDialog::on_orderByType()
{
    orderBy([](const UserDevice& a, const UserDevice& b) { return a.Name < b.Name; });
}

void DevicesDialog::on_lvDevices_rowsMoved()
{
    std::vector<std::unique_ptr<UserDevice>> reordered;
    reordered.reserve(workingDevices.size());
    for (int row = 0; row < form->lvDevices->count(); ++row) {
        const UserDevice* device = static_cast<UserItem*>(form->lvDevices->item(row))->device;
        auto found = std::find_if(workingDevices.begin(), workingDevices.end(),
                                  [device](const auto& record) { return record.get() == device; });
        if (found != workingDevices.end() && *found)
            reordered.push_back(std::move(*found));
    }
    // Records without an entry (kinds this build does not know) follow.
    for (auto& rest : workingDevices) {
        if (rest)
            reordered.push_back(std::move(rest));
    }
    workingDevices = std::move(reordered);
}

void DevicesDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Core_Docs::openDocs(QStringLiteral("AddDevice"));
        return;
    }
    QDialog::keyPressEvent(event);
}
