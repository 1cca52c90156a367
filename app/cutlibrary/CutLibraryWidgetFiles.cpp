// The cut library dock's library files: the selector, open, save, create,
// unload, rename, the device's library and the start of a merge.
#include "cutlibrary/CutLibraryWidget.h"
#include "ui_CutLibraryWidget.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "cutlibrary/CutLibraryMergeWidget.h"
#include "prefs/Preferences.h"
#include "widgets/FileDialog.h"
#include "messages/MessageBoxes.h"
#include "theme/SettingsFolder.h"

#include "cutsettings/CutLibrary.h"
#include "device/UserDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

namespace {
constexpr int mergeStartDelayMs = 10;

QString libraryFilter()
{
    return CutLibraryWidget::tr("Corvane Cut Libraries (*.clb)");
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// Whether a file could be created in the folder of path (or, while that
// folder does not exist yet, in the nearest folder above it that does).
bool folderWritable(const QString& path)
{
    QFileInfo folder(folderOf(path));
    while (!folder.exists() && !folder.isRoot())
        folder = QFileInfo(folder.absolutePath());
    return folder.isWritable();
}
} // namespace

QString CutLibraryWidget::libraryStartFolder() const
{
    if (const UserDevice* device = context.currentDevice(); device && !device->LastDevLibraryPath.isEmpty())
        return folderOf(device->LastDevLibraryPath);
    if (const Preferences* prefs = context.preferences(); prefs && !prefs->LastLibraryPath.isEmpty())
        return folderOf(prefs->LastLibraryPath);
    return documentsFolderPath();
}

// ---- Opening -------------------------------------------------------------------------

void CutLibraryWidget::on_actionLoad_Library_triggered()
{
    if (releaseModifiedLibrary())
        openLibrary(QString());
}

void CutLibraryWidget::openLibrary(QString path)
{
    if (path.isEmpty()) {
        path = openFilesDialog(this, tr("Open Cut Library"), libraryFilter(), libraryStartFolder(), OpenOneFile,
                               QString(), QString())
                   .value(0);
        if (path.isEmpty())
            return;
    }
    CutLibrary loaded;
    if (loaded.load(path)) {
        leaveEditPage();
        cutLibrary() = loaded;
        if (context.currentDevice())
            setCurrentLibraryPath(path);
        cutLibrary().modified = false;
        syncLibrarySelector();
        rebuildTree(false);
        return;
    }
    if (!loadFailureShown) {
        const bool unlink = !askCriticalOkOrAction(tr("Library load failed"),
                                                   tr("The library failed to load (%1)").arg(path),
                                                   tr("Unlink Library"), true, this);
        if (unlink && context.currentDevice()) {
            setCurrentLibraryPath(QString());
            offerRemoveFromList(path);
        }
        if (inDeviceChange)
            loadFailureShown = true;
    }
}

// The edit page belongs to the library being replaced.
void CutLibraryWidget::leaveEditPage()
{
    if (editMode != ShowingButtons)
        showButtonPage();
}

// ---- Saving ---------------------------------------------------------------------------

void CutLibraryWidget::on_actionSave_Library_triggered()
{
    saveLibrary(false);
}

void CutLibraryWidget::on_actionSave_Library_As_triggered()
{
    saveLibrary(true);
}

bool CutLibraryWidget::saveLibrary(bool saveAs)
{
    CutLibrary& library = cutLibrary();
    QString path = library.filePath;
    if (saveAs || path.isEmpty()) {
        const bool hasFile = !library.filePath.isEmpty();
        const QString folder = hasFile ? folderOf(library.filePath) : libraryStartFolder();
        const QString name = hasFile ? QFileInfo(library.filePath).completeBaseName() : QString();
        path = openFilesDialog(this, tr("Save Cut Library"), libraryFilter(), folder, SaveFile, name,
                               QStringLiteral("clb"))
                   .value(0);
        if (path.isEmpty())
            return false;
    }
    if (!path.endsWith(QStringLiteral(".clb"), Qt::CaseInsensitive))
        path += QStringLiteral(".clb");
    if (!library.save(path)) {
        const QString reason =
            folderWritable(path)
                ? tr("The library failed to save")
                : tr("The library failed to save, because you are trying to save to a protected folder.\n"
                     "Try saving to your Documents folder instead.");
        showCriticalMessage(tr("Library save failed"), reason, false, true, this);
        return false;
    }
    if (window.showStatus)
        window.showStatus(tr("Material library saved."));
    // The library lives in the file it was written to, device or not; only
    // the device's own record needs one.
    library.filePath = path;
    if (context.currentDevice())
        setCurrentLibraryPath(path);
    // Everything this library holds is in the file now.
    library.partial = false;
    library.modified = false;
    syncLibrarySelector();
    return true;
}

void CutLibraryWidget::autosave()
{
    const CutLibrary& library = cutLibrary();
    // A library read only in part would drop the rest of its file: it waits
    // for an explicit save.
    if (!library.filePath.isEmpty() && !library.partial)
        saveLibrary(false);
}

bool CutLibraryWidget::releaseModifiedLibrary()
{
    CutLibrary& library = cutLibrary();
    if (!library.modified)
        return true;
    if (!library.filePath.isEmpty() && !library.partial && saveLibrary(false))
        return true;
    const int answer = askWarningThreeWay(
        tr("Library Not Saved"),
        tr("The material library has changes that are not saved in its file.\n"
           "Would you like to save it to another file, discard the changes, or keep the library?"),
        tr("Save &Elsewhere"), tr("&Discard"), tr("&Cancel"), 0, this);
    if (answer == 0)
        return saveLibrary(true);
    return answer == 1;
}

// ---- The device's library and the list --------------------------------------------------

void CutLibraryWidget::setCurrentLibraryPath(const QString& path)
{
    UserDevice* device = context.currentDevice();
    if (!device)
        return;
    device->LastDevLibraryPath = path;
    Preferences* prefs = context.preferences();
    if (prefs && !path.isEmpty() && !prefs->MaterialLibraries.contains(path)) {
        prefs->MaterialLibraries.append(path);
        refreshLibraryList();
    }
}

void CutLibraryWidget::offerRemoveFromList(const QString& path)
{
    Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    QSet<QString> used;
    for (const UserDevice* device : std::as_const(prefs->DeviceList))
        if (!device->LastDevLibraryPath.isEmpty())
            used.insert(device->LastDevLibraryPath);
    if (!path.isEmpty() && !used.contains(path) &&
        showWarningMessage(tr("Unload Material Library"),
                           tr("The unloaded library is no longer used by any device.\n"
                              "Would you like to remove it from the list?"),
                           true, false, this))
        prefs->MaterialLibraries.removeAll(path);
    refreshLibraryList();
}

void CutLibraryWidget::refreshLibraryList()
{
    QComboBox* selector = ui->cmbLibraryChoice;
    fillingSelector = true;
    const QSignalBlocker blocker(selector);
    selector->clear();
    if (const Preferences* prefs = context.preferences()) {
        for (const QString& path : prefs->MaterialLibraries) {
            CutLibrary library;
            const QString name = library.load(path) ? library.displayName
                                                    : tr("(File Missing) ") + QFileInfo(path).completeBaseName();
            selector->addItem(name, path);
            selector->setItemData(selector->count() - 1, path, Qt::ToolTipRole);
        }
    }
    selector->model()->sort(0);
    selector->insertItem(0, tr("<No Library>"), QString());
    selector->setItemData(0, tr("No library selected"), Qt::ToolTipRole);
    fillingSelector = false;
    syncLibrarySelector();
}

void CutLibraryWidget::syncLibrarySelector()
{
    QComboBox* selector = ui->cmbLibraryChoice;
    const QString path = cutLibrary().filePath;
    for (int i = 0; i < selector->count(); ++i) {
        if (selector->itemData(i).toString() != path)
            continue;
        const QSignalBlocker blocker(selector);
        selector->setCurrentIndex(i);
        ui->pbRename->setEnabled(!path.isEmpty());
        ui->pbUnload->setEnabled(!path.isEmpty());
        return;
    }
    ui->pbRename->setEnabled(false);
    ui->pbUnload->setEnabled(false);
}

void CutLibraryWidget::on_cmbLibraryChoice_currentIndexChanged(int index)
{
    QComboBox* selector = ui->cmbLibraryChoice;
    if (fillingSelector || index >= selector->count() || index < 0)
        return;
    const QString path = selector->itemData(index).toString();
    if (path.isEmpty()) {
        if (!unloadLibrary(false))
            syncLibrarySelector();
        return;
    }
    if (!releaseModifiedLibrary()) {
        syncLibrarySelector();
        return;
    }
    refreshLibraryList();
    openLibrary(path);
    // A file that failed to load leaves the former library selected.
    syncLibrarySelector();
}

void CutLibraryWidget::on_cmbLibraryChoice_customContextMenuRequested(const QPoint&)
{
    refreshLibraryList();
}

void CutLibraryWidget::openStartupLibrary()
{
    windowShown = true;
    const UserDevice* device = context.currentDevice();
    const Preferences* prefs = context.preferences();
    if (device && !device->LastDevLibraryPath.isEmpty())
        openLibrary(device->LastDevLibraryPath);
    else if (prefs && !prefs->LastLibraryPath.isEmpty())
        openLibrary(prefs->LastLibraryPath);
}

void CutLibraryWidget::followDevice()
{
    const bool outermost = !inDeviceChange;
    if (outermost)
        loadFailureShown = false;
    inDeviceChange = true;
    refreshLibraryList();
    if (windowShown) {
        UserDevice* device = context.currentDevice();
        const QString path = device ? device->LastDevLibraryPath : QString();
        if (path.isEmpty()) {
            unloadLibrary(false);
        } else if (releaseModifiedLibrary()) {
            // Saving the old library elsewhere must not take the new device's place.
            device->LastDevLibraryPath = path;
            openLibrary(path);
        }
    }
    if (outermost) {
        inDeviceChange = false;
        loadFailureShown = false;
    }
}

// ---- Create, unload, rename -----------------------------------------------------------------

void CutLibraryWidget::on_actionCreate_New_Library_triggered()
{
    if (!releaseModifiedLibrary())
        return;
    leaveEditPage();
    CutLibrary& library = cutLibrary();
    library.modified = false;
    // The display name stays: a later first save writes it into the new file.
    library.clear();
    library.filePath.clear();
    if (context.currentDevice()) {
        setCurrentLibraryPath(QString());
        emit context.machine().deviceChanged();
    }
    rebuildTree(false);
    syncLibrarySelector();
}

void CutLibraryWidget::on_pbUnload_clicked()
{
    unloadLibrary(true);
}

bool CutLibraryWidget::unloadLibrary(bool ask)
{
    if (!releaseModifiedLibrary())
        return false;
    leaveEditPage();
    CutLibrary& library = cutLibrary();
    const QString path = library.filePath;
    library.clear();
    library.filePath.clear();
    library.displayName.clear();
    if (context.currentDevice())
        setCurrentLibraryPath(QString());
    library.modified = false;
    if (ask)
        offerRemoveFromList(path);
    syncLibrarySelector();
    rebuildTree(false);
    return true;
}

void CutLibraryWidget::on_pbRename_clicked()
{
    if (renaming)
        completeRename();
    else
        setRenameMode(true);
}

void CutLibraryWidget::on_txtLibName_returnPressed()
{
    if (renaming)
        completeRename();
}

void CutLibraryWidget::setRenameMode(bool on)
{
    renaming = on;
    ui->swPanes->setEnabled(!on);
    ui->twCuts->setEnabled(!on && editMode == ShowingButtons);
    ui->pbUnload->setEnabled(!on);
    ui->cmbLibraryChoice->setVisible(!on);
    ui->txtLibName->setVisible(on);
    ui->pbRename->setText(on ? tr("Save") : tr("Rename"));
    if (on) {
        ui->txtLibName->setText(cutLibrary().displayName);
        ui->txtLibName->selectAll();
        ui->txtLibName->setFocus();
    }
}

void CutLibraryWidget::completeRename()
{
    CutLibrary& library = cutLibrary();
    library.setDisplayName(ui->txtLibName->text());
    library.modified = true;
    library.saveIfNamed();
    refreshLibraryList();
    setRenameMode(false);
    syncLibrarySelector();
}

// ---- Merge ------------------------------------------------------------------------------------

void CutLibraryWidget::on_actionMerge_Library_With_triggered()
{
    const QString other = openFilesDialog(this, tr("Merge Cut Library"), libraryFilter(), libraryStartFolder(),
                                          OpenOneFile, QString(), QString())
                              .value(0);
    if (other.isEmpty())
        return;
    // The merge reads the current library from its file: it must hold what is in memory.
    CutLibrary& library = cutLibrary();
    if (library.modified && !library.filePath.isEmpty() && !saveLibrary(false))
        return;
    CutLibraryMergeWidget dialog(this);
    if (!dialog.merge.load(library.filePath, other))
        return;
    dialog.outputPath = library.filePath;
    QTimer::singleShot(mergeStartDelayMs, &dialog, &CutLibraryMergeWidget::DoMerge);
    if (dialog.exec() != QDialog::Accepted || dialog.outputPath.isEmpty())
        return;
    CutLibrary merged;
    if (!merged.load(dialog.outputPath)) {
        showCriticalMessage(tr("Library load failed"), tr("The library failed to load (%1)").arg(dialog.outputPath),
                            false, true, this);
        return;
    }
    leaveEditPage();
    library = merged;
    if (context.currentDevice())
        setCurrentLibraryPath(dialog.outputPath);
    library.modified = false;
    syncLibrarySelector();
    rebuildTree(false);
}
