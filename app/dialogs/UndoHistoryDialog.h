#pragma once

#include <QDialog>
#include <QIcon>

class Preferences;
class QListWidgetItem;
class UndoHistory;

namespace Ui {
class UndoHistoryDialog;
}

// Lists the whole undo history (undone steps, the current state, redoable
// steps) and moves the project to any point of it, one undo or redo at a
// time. It opens on the current state (its current row, so the focus moves
// nothing). Ok or a double click keeps the chosen point; every way of cancelling
// (Cancel, Escape, the close button) goes back to where the history stood
// when the dialog opened. Remembers its placement (the client area's, so it
// reopens where it was) in the preferences it is given (none: nothing remembered).
class UndoHistoryDialog : public QDialog
{
    Q_OBJECT
public:
    // Each row's history position, under this item data role.
    static constexpr int positionRole = Qt::UserRole;

    UndoHistoryDialog(UndoHistory& history, Preferences* prefs, QWidget* parent = nullptr);
    ~UndoHistoryDialog() override;

    // Where the history stands relative to the opening state: -k after k
    // undo steps, +k after k redo steps.
    int position() const { return current; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_UndoHistoryDialog_finished(int result);
    void on_lwHistory_currentRowChanged(int currentRow);
    void on_lwHistory_itemDoubleClicked(QListWidgetItem* item);

private:
    void fillList();
    void moveTo(int target);
    void restorePlacement();

    UndoHistory& history;
    Preferences* prefs;
    int current = 0;
    QIcon undoIcon;
    QIcon currentIcon;
    QIcon redoIcon;
    Ui::UndoHistoryDialog* form;
    bool firstShow = true;
};
