// Small commands beside the job road: open-shape selection, the device box
// refresh with the notice of an imported device, and the preferences export.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"
#include "devices/DeviceDisplay.h"
#include "devices/QDeviceComboBox.h"
#include "widgets/FileDialog.h"
#include "messages/MessageBoxes.h"
#include "prefs/PreferenceFiles.h"
#include "theme/BuildVersion.h"
#include "theme/SettingsFolder.h"

#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoHistory.h"
#include "undo/UndoUngroupSingleShapes.h"

#include <QStandardItemModel>

QList<Shape*> MainWindow::selectOpenShapes(bool fillLayersOnly)
{
    QList<Shape*> open;
    QList<Shape*> insideGroups;
    ProjectDocument* document = currentDocument();
    if (!document)
        return open;
    for (Shape* shape : document->AllShapes(false)) {
        const CutSetting* layer = shape->cutSetting;
        if (fillLayersOnly && layer && (layer->HasLine() || layer->IsImage()))
            continue;
        if (!shape->GetPath() || shape->IsClosed())
            continue;
        open.append(shape);
        if (shape->parent)
            insideGroups.append(shape);
    }
    if (open.isEmpty())
        return open;
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Select open shapes"));
    if (!insideGroups.isEmpty())
        history.push(new UndoUngroupSingleShapes(document, insideGroups));
    history.push(new UndoChangeSelection(open));
    history.endGroup();
    return open;
}

void MainWindow::on_actionSelect_open_vectors_triggered()
{
    selectOpenShapes(false);
}

void MainWindow::on_actionSelect_open_shapes_set_to_scan_triggered()
{
    selectOpenShapes(true);
}

// Records of a kind this build has no driver for (made by a newer version or
// for a family not built yet) stay in the list, so the next save keeps them;
// the box shows them disabled at its end.
void MainWindow::refreshDeviceList(const QString& deviceName)
{
    Preferences* prefs = globalPreferences();
    deviceListRefreshing = true;
    if (prefs)
        prefs->removeUnknownDevices();
    fillDeviceSelector(ui->cbDeviceList, pendingDevice);
    addUnknownDeviceEntries();
    if (!deviceName.isEmpty()) {
        const int match = ui->cbDeviceList->findText(deviceName, Qt::MatchFixedString);
        if (match >= 0 && deviceOfEntry(match))
            ui->cbDeviceList->setCurrentIndex(match);
    }
    deviceListRefreshing = false;
    on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
    announceImportedDevice();
}

void MainWindow::addUnknownDeviceEntries()
{
    const Preferences* prefs = globalPreferences();
    auto* model = qobject_cast<QStandardItemModel*>(ui->cbDeviceList->model());
    if (!prefs || !model)
        return;
    const int usable = ui->cbDeviceList->count();
    for (const UserDevice* device : prefs->DeviceList) {
        if (!device || usableDeviceKind(device))
            continue;
        auto* item = new QStandardItem(tr("%1 (not supported by this version)").arg(device->DisplayName));
        item->setData(-1, Qt::UserRole);
        item->setEnabled(false);
        model->appendRow(item);
    }
    // Adding to an empty box makes the first entry current; none is usable.
    if (usable == 0)
        ui->cbDeviceList->setCurrentIndex(-1);
}

void MainWindow::announceImportedDevice()
{
    if (!pendingDevice)
        return;
    Preferences* prefs = globalPreferences();
    // The names come from an imported file and go into rich text.
    QString text = tr("<p>The provided device profile has been imported as \"%1\" and is now activated.</p>")
                       .arg(pendingDevice->DisplayName.toHtmlEscaped());
    const QString takenName = prefs ? prefs->importedDeviceName : QString();
    pendingDevice = nullptr;
    if (!takenName.isEmpty()) {
        text += tr("<p>Note: A counter has been appended to your device name because \"%1\" already exists. </p>")
                    .arg(takenName.toHtmlEscaped());
        prefs->importedDeviceName.clear();
        showInfoMessage(tr("Device Profile Imported"), text, false, false, this);
    } else {
        showSuccessMessage(tr("Device Profile Imported"), text, false, false, this);
    }
}

void MainWindow::on_actionExport_Prefs_triggered()
{
    const QString path = openFilesDialog(this, tr("Export Prefences"),
                                         tr("%1 Preferences (*.%2)").arg(appProductName(), QStringLiteral("qvprefs")),
                                         documentsFolderPath(), SaveFile, QString(), QStringLiteral("qvprefs"))
                             .value(0);
    if (path.isEmpty())
        return;
    savePreferences();
    if (!exportPreferencesFile(path))
        showWarningMessage(tr("Export failed"),
                           tr("The preferences could not be written to %1").arg(path.toHtmlEscaped()), false, false,
                           this);
}
