#pragma once

#include "device/DeviceMacro.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// The list editor of a device's macros: add, edit, delete and reorder them
// (with the buttons or by dragging a row). Each row's text is the label and
// its user data the content. The caller reads the rows back when the dialog
// is accepted; the dialog itself never touches the device record.
class MacroManageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MacroManageDialog(const DeviceMacroList& macros, QWidget* parent = nullptr);

    // Empties `macros`, then appends one macro per row, first to last.
    void getMacros(DeviceMacroList& macros) const;
    void addMacroItem(const DeviceMacro& macro);
    DeviceMacro macroAt(int row) const;
    void setMacroAt(int row, const DeviceMacro& macro);
    // Exchanges two rows and makes b current; rows out of range change nothing.
    void swapMacros(int a, int b);
    void updateButtons();

    QListWidget* list() const { return lwMacros; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void onAddClicked();
    void onEditClicked();
    void onDeleteClicked();
    void onUpClicked();
    void onDownClicked();
    void onCurrentRowChanged(int row);
    void onItemDoubleClicked(QListWidgetItem* item);
    void onEditFinished(int result);
    void onAddFinished(int result);

private:
    bool currentRowValid() const;
    void openEditor(const DeviceMacro& macro, void (MacroManageDialog::*finished)(int));

    QListWidget* lwMacros = nullptr;
    QPushButton* pbAdd = nullptr;
    QPushButton* pbEdit = nullptr;
    QPushButton* pbDelete = nullptr;
    QPushButton* pbMoveUp = nullptr;
    QPushButton* pbMoveDown = nullptr;
};
