#pragma once

#include "base/SeamRegistry.h"
#include "cutsettings/CutSetting.h"

#include <QDockWidget>
#include <QIcon>

#include <functional>

class AppContext;
class CutLibraryEntry;
class QTreeWidgetItem;
namespace Ui {
class CutLibraryWidget;
}

// The "Material Library" dock: the selector of the user's library files, the
// current library (cutLibrary()) as a tree of material, thickness and
// description, and the commands that copy or link entries to the selected
// layer, create, edit, duplicate and delete entries, and open, save, create,
// rename, unload and merge library files. While the library has a file it is
// written back after every change. The context lends the project the entries
// go into, the machine whose record names its library and the preferences
// that list the library files. GUI thread only.
class CutLibraryWidget : public QDockWidget, public HookRecord
{
    Q_OBJECT

public:
    // What the dock reads of and tells the main window.
    struct WindowLinks {
        std::function<CutSetting*()> selectedLayer;
        std::function<void(const QString& text)> showStatus;
    };
    enum EditMode : int { ShowingButtons = 0, CreatingEntry = 1, EditingNames = 2 };

    // Follows the context's project's selected layer.
    explicit CutLibraryWidget(AppContext& context, QWidget* parent = nullptr);
    ~CutLibraryWidget() override;

    void setWindowLinks(WindowLinks links) { window = std::move(links); }
    QStringList emptyHooks() const override;

    // Empty path: asks for the file. A file that cannot be read leaves the
    // current library as it is and is reported (once per device change).
    void openLibrary(QString path);
    // Writes the library to its file, or to one the user picks (Save As, or a
    // library without file); false when nothing was written.
    bool saveLibrary(bool saveAs);
    // Empties the library after saving a changed one; false when the user kept
    // it (a save that failed and was not resolved). ask: offer to drop the
    // file from the list when no device uses it.
    bool unloadLibrary(bool ask);
    void refreshLibraryList();
    void syncLibrarySelector();
    void rebuildTree(bool expand);
    void retranslate();
    // The thickness entry's units and every thickness text, in the control units.
    void updateUnits();
    void updateThicknessTexts();
    // A changed library about to be replaced: saved over its file, or (when
    // that fails or it has none) saved elsewhere, discarded or kept as the
    // user says. True when the library may go.
    bool releaseModifiedLibrary();
    // The device change of the main window: reads the new device's library,
    // or unloads the library when the device names none.
    void followDevice();
    // The main window's first show: opens the device's library, else the
    // last one used. Device changes open libraries only after it.
    void openStartupLibrary();

    CutLibraryEntry* selectedEntry() const;
    QString libraryStartFolder() const;

    EditMode editMode = ShowingButtons;
    CutSetting pendingSettings;
    QIcon imageIcon;
    QIcon fillIcon;
    QIcon lineIcon;
    bool inDeviceChange = false;
    bool loadFailureShown = false;
    bool fillingSelector = false;
    bool renaming = false;
    bool windowShown = false;

public slots:
    void on_pbCreate_clicked();
    void on_pbAssign_clicked();
    void on_pbLink_clicked();
    void on_pbEditMat_clicked();
    void on_pbEditDesc_clicked();
    void on_pbDelete_clicked();
    void on_pbUpdateFromSelectedLayer_clicked();
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void on_twCuts_itemSelectionChanged();
    void on_pbDuplicate_clicked();
    void on_actionLoad_Library_triggered();
    void on_actionSave_Library_triggered();
    void on_actionSave_Library_As_triggered();
    void on_leDescription_returnPressed();
    void on_cbNoThickness_clicked(bool checked);
    void on_actionCreate_New_Library_triggered();
    void on_actionMerge_Library_With_triggered();
    void on_twCuts_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void on_cmbLibraryChoice_currentIndexChanged(int index);
    void on_pbUnload_clicked();
    void on_pbRename_clicked();
    void on_txtLibName_returnPressed();
    void on_cmbLibraryChoice_customContextMenuRequested(const QPoint& position);
    void on_pbManageLibrary_clicked();

private:
    // Tree levels.
    enum Level : int { MaterialLevel = 0, ThicknessLevel = 1, EntryLevel = 2 };

    CutSetting* usableLayer() const;
    static bool typesMatch(const CutSetting& layer, const CutSetting& entry);
    void applySelectedEntry(bool link);
    bool createEntryFromForm();
    void completeNameEdit();
    void showEditPage(EditMode mode);
    void showButtonPage();
    void setCurrentLibraryPath(const QString& path);
    void offerRemoveFromList(const QString& path);
    void setRenameMode(bool on);
    void completeRename();
    void autosave();
    void afterEntryChange();
    void leaveEditPage();

    QTreeWidgetItem* addEntryItem(const CutLibraryEntry& entry, bool select, bool expand);
    QTreeWidgetItem* findOrAddTreeItem(QTreeWidgetItem* parent, const CutLibraryEntry& entry, Level level, bool create,
                                       bool expand);
    QTreeWidgetItem* treeItemOf(const CutLibraryEntry& entry) const;
    void pruneEmptyTreeItems();
    void setEntryIcon(QTreeWidgetItem* item, const CutLibraryEntry& entry) const;
    QString thicknessText(const CutLibraryEntry& entry) const;
    QString thicknessText(float millimetres) const;

    AppContext& context;
    Ui::CutLibraryWidget* ui = nullptr;
    WindowLinks window;
    // The entry the names page edits, fixed when the page opens.
    int editedEntryId = 0;
};
