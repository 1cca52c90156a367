#include "dialogs/HotKeyEditor.h"

#include "ui_HotKeyEditor.h"

#include "hotkeys/HotkeySet.h"
#include "hotkeys/TakenMachineKeys.h"
#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"
#include "theme/SettingsFolder.h"
#include "widgets/FileDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QToolBar>

namespace {

// The key names a shortcut may use without Ctrl or Alt: they type nothing
// into a text box. F1 (help) to F4 stay out.
const QStringList plainKeyNames = {
    QStringLiteral("PgUp"), QStringLiteral("PgDn"), QStringLiteral("PrintScrn"), QStringLiteral("ScrollLock"),
    QStringLiteral("Pause"), QStringLiteral("Break"), QStringLiteral("F5"), QStringLiteral("F6"),
    QStringLiteral("F7"), QStringLiteral("F8"), QStringLiteral("F9"), QStringLiteral("F10"),
    QStringLiteral("F11"), QStringLiteral("F12"), QStringLiteral("Toggle Media Play/Pause"),
    QStringLiteral("Media Play"), QStringLiteral("Media Stop"), QStringLiteral("Media Next"),
    QStringLiteral("Media Previous"), QStringLiteral("Volume Mute"), QStringLiteral("Volume Up"),
    QStringLiteral("Volume Down")};

// A row's action object name, a category entry's category name.
constexpr int hiddenNameRole = Qt::UserRole;
enum CommandListColumn { CommandColumn = 0, ShortcutColumn = 1 };

QString nativeShortcutText(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::NativeText);
}

// The exported files: the user's changes in the form "hotkeys.json" holds.
QString hotkeyFileFilter()
{
    return QCoreApplication::translate("HotKeyEditor", "%1 Hotkey file (*.%2)")
        .arg(QStringLiteral("Corvane"), QStringLiteral("qvhk"));
}

} // namespace

HotKeyEditor::HotKeyEditor(HotkeySet& hotkeys, QWidget* parent)
    : QDialog(parent)
    , hotkeys(hotkeys)
    , form(std::make_unique<Ui::HotKeyEditor>())
{
    form->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    form->twCommands->setSortingEnabled(true);
    form->twCommands->sortByColumn(CommandColumn, Qt::AscendingOrder);
    uncategorizedLabel = tr("Uncategorized");
    allowedPlainKeys = QSet<QString>(plainKeyNames.cbegin(), plainKeyNames.cend());
    fillCategories();
}

HotKeyEditor::~HotKeyEditor() = default;

// ---- Lists ---------------------------------------------------------------

void HotKeyEditor::fillCategories()
{
    form->lwCategories->clear();
    for (const HotkeyCategory& category : std::as_const(hotkeys.categories)) {
        if (category.actions.isEmpty())
            continue;
        QString label;
        if (category.name.isEmpty())
            label = uncategorizedLabel;
        else if (auto* menu = qobject_cast<QMenu*>(category.widget))
            label = menu->title().remove(u'&') + tr(" Menu");
        else if (auto* bar = qobject_cast<QToolBar*>(category.widget))
            label = bar->windowTitle() + tr(" Toolbar");
        else
            continue;
        auto* entry = new QListWidgetItem(label, form->lwCategories);
        entry->setData(hiddenNameRole, category.name);
    }
    form->ksEditKey->setEnabled(false);
    if (form->lwCategories->count() > 0)
        form->lwCategories->setCurrentRow(0);
    // A search lists what it found, with the shortcuts as they are now.
    if (!searchText.isEmpty())
        showSearchResults();
}

void HotKeyEditor::showCategory(int row)
{
    if (!searchText.isEmpty())
        return;
    QListWidgetItem* entry = form->lwCategories->item(row);
    if (!entry) {
        listCommands({});
        return;
    }
    const auto category = hotkeys.categories.constFind(entry->data(hiddenNameRole).toString());
    listCommands(category == hotkeys.categories.cend() ? QList<QAction*>() : category->actions.values());
}

void HotKeyEditor::showSearchResults()
{
    listCommands(hotkeys.findActions(searchText));
}

void HotKeyEditor::listCommands(const QList<QAction*>& actions)
{
    QTreeWidget* list = form->twCommands;
    list->clear();
    for (QAction* action : actions) {
        auto* row = new QTreeWidgetItem(list);
        row->setText(CommandColumn, HotkeySet::displayText(action));
        row->setToolTip(CommandColumn, action->toolTip());
        row->setData(CommandColumn, hiddenNameRole, action->objectName());
        row->setText(ShortcutColumn, nativeShortcutText(action->shortcut()));
    }
    list->resizeColumnToContents(CommandColumn);
    list->resizeColumnToContents(ShortcutColumn);
    // The rows the entry edited are gone.
    on_twCommands_itemSelectionChanged();
}

// ---- Slots ---------------------------------------------------------------

void HotKeyEditor::on_lwCategories_currentRowChanged(int row)
{
    showCategory(row);
}

void HotKeyEditor::on_twCommands_itemSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = form->twCommands->selectedItems();
    currentAction = selected.size() == 1
                        ? hotkeys.actionByName(selected.first()->data(CommandColumn, hiddenNameRole).toString())
                        : nullptr;
    if (!currentAction) {
        form->ksEditKey->clear();
        form->ksEditKey->setEnabled(false);
        return;
    }
    // Showing the command's shortcut is no edit of it.
    const QSignalBlocker quiet(form->ksEditKey);
    form->ksEditKey->setKeySequence(currentAction->shortcut());
    form->ksEditKey->setEnabled(true);
}

void HotKeyEditor::on_ksEditKey_editingFinished()
{
    if (currentAction)
        applySequence(form->ksEditKey->keySequence());
}

void HotKeyEditor::on_pbClear_clicked()
{
    if (!currentAction)
        return;
    form->ksEditKey->clear();
    applySequence(QKeySequence());
}

void HotKeyEditor::on_leSearch_textChanged(const QString& text)
{
    searchText = text;
    if (!searchText.isEmpty())
        showSearchResults();
    else
        showCategory(form->lwCategories->currentRow());
}

void HotKeyEditor::on_pbExport_clicked()
{
    exportHotkeys();
}

void HotKeyEditor::on_pbImport_clicked()
{
    importHotkeys();
}

void HotKeyEditor::on_pbResetAll_clicked()
{
    if (!showWarningMessage(tr("Are you sure?"),
                            tr("This will reset all shortcut keys back to their original values.\nAre you sure?"), true,
                            false, this))
        return;
    hotkeys.applyShortcuts();
    fillCategories();
}

void HotKeyEditor::on_HotKeyEditor_accepted()
{
    writeHotkeys(settingsFolder() + QStringLiteral("/hotkeys.json"), tr("Hotkeys Not Saved"),
                 tr("Your changes stay in effect until the program ends."));
}

// ---- Assigning -----------------------------------------------------------

void HotKeyEditor::applySequence(const QKeySequence& sequence)
{
    // The command's own shortcut counts too: entering it again changes nothing.
    if (QAction* holder = hotkeys.actionByShortcut(sequence)) {
        form->lblStatus->setText(
            tr("%0 is already used by %1").arg(nativeShortcutText(sequence), HotkeySet::displayText(holder)));
        form->ksEditKey->clear();
        return;
    }
    for (int chord = 0; chord < sequence.count(); ++chord) {
        if (!isAllowedChord(QKeySequence(sequence[chord]).toString(QKeySequence::PortableText))) {
            form->lblStatus->setText(tr("%0 uses an un-modified character key").arg(nativeShortcutText(sequence)));
            form->ksEditKey->clear();
            return;
        }
    }
    hotkeys.setShortcut(currentAction, sequence);
    const QList<QTreeWidgetItem*> selected = form->twCommands->selectedItems();
    if (selected.size() == 1)
        selected.first()->setText(ShortcutColumn, nativeShortcutText(currentAction->shortcut()));
}

// A chord typed with Ctrl or Alt cannot be text typed into a box.
bool HotKeyEditor::isAllowedChord(const QString& chord) const
{
    return chord.contains(u"Alt+") || chord.contains(u"Ctrl+") || allowedPlainKeys.contains(chord);
}

// ---- Files ---------------------------------------------------------------

void HotKeyEditor::exportHotkeys()
{
    const QStringList chosen = openFilesDialog(this, tr("Export Hotkeys"), hotkeyFileFilter(), documentsFolderPath(),
                                               SaveFile, QString(), QStringLiteral("qvhk"));
    if (!chosen.isEmpty())
        writeHotkeys(chosen.first(), tr("Export Hotkeys"), QString());
}

void HotKeyEditor::importHotkeys()
{
    const QStringList chosen = openFilesDialog(this, tr("Import Hotkeys"), hotkeyFileFilter(), documentsFolderPath(),
                                               OpenOneFile, QString(), QString());
    if (chosen.isEmpty())
        return;
    const HotkeySet::Import imported = hotkeys.importFile(chosen.first(), false);
    if (!imported.read)
        return;
    fillCategories();
    showTakenMachineKeys(imported.takenKeys, this);
}

bool HotKeyEditor::writeHotkeys(const QString& path, const QString& title, const QString& note)
{
    if (hotkeys.saveHotkeysToFile(path))
        return true;
    QString text = tr("The hotkeys could not be written to %1.").arg(QDir::toNativeSeparators(path));
    if (!note.isEmpty())
        text += u'\n' + note;
    // After OK the dialog is hidden: the warning belongs to the window.
    showWarningMessage(title, plainAlertText(text), false, false, isVisible() ? this : parentWidget());
    return false;
}
