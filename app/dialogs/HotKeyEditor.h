#pragma once

#include <QDialog>
#include <QSet>
#include <QString>

#include <memory>

class HotkeySet;
class QAction;
class QKeySequence;

namespace Ui {
class HotKeyEditor;
}

// "Hotkey Editor": the window's commands by category or by search, each with
// its shortcut. A typed shortcut, Clear, Reset All and an import change the
// commands at once, and stay in effect when the dialog is cancelled; OK
// writes what differs from the defaults to "hotkeys.json" in the settings
// folder. A shortcut another command holds, or one with a chord that is
// neither modified by Ctrl or Alt nor an allowed plain key (F5 to F12, the
// page and media keys), is refused with a word in the status line.
class HotKeyEditor : public QDialog
{
    Q_OBJECT
public:
    explicit HotKeyEditor(HotkeySet& hotkeys, QWidget* parent = nullptr);
    ~HotKeyEditor() override;

private slots:
    void on_lwCategories_currentRowChanged(int row);
    void on_twCommands_itemSelectionChanged();
    void on_ksEditKey_editingFinished();
    void on_pbClear_clicked();
    void on_leSearch_textChanged(const QString& text);
    void on_pbExport_clicked();
    void on_pbImport_clicked();
    void on_pbResetAll_clicked();
    void on_HotKeyEditor_accepted();

private:
    void fillCategories();
    void showCategory(int row);
    void showSearchResults();
    void listCommands(const QList<QAction*>& actions);
    // Gives the current command the sequence, unless a rule refuses it.
    void applySequence(const QKeySequence& sequence);
    bool isAllowedChord(const QString& chord) const;
    void exportHotkeys();
    void importHotkeys();
    // Writes the hotkeys file; a failure is named in a warning with the note.
    bool writeHotkeys(const QString& path, const QString& title, const QString& note);

    HotkeySet& hotkeys;
    std::unique_ptr<Ui::HotKeyEditor> form;
    QSet<QString> allowedPlainKeys;
    QString searchText;
    QString uncategorizedLabel;
    QAction* currentAction = nullptr; // the command ksEditKey edits; none unless one row is selected
};
