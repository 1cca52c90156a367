#pragma once

#include <QList>
#include <QWidget>

class MachineSession;
class QGridLayout;
class QLabel;
class QPushButton;

// The macro dock's contents: one button per macro of the machine's device, in
// three columns, and "Manage" below them. A click sends that macro to the
// machine's driver; "Manage" edits the device's list in a window-modal dialog.
class MacroWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int columns = 3;

    explicit MacroWidget(MachineSession& machine, QWidget* parent = nullptr);

    // Makes the buttons match the current device's macros; without a
    // device nothing changes.
    void refreshMacros();

    QGridLayout* grid() const { return gridLayout; }
    const QList<QPushButton*>& macroButtons() const { return buttons; }
    QPushButton* manageButton() const { return pbManage; }
    QLabel* hint() const { return placeholder; }

private slots:
    void onManageClicked();
    void onManageFinished(int result);
    void onMacroClicked();

private:
    MachineSession& machine;
    QLabel* placeholder = nullptr;
    QGridLayout* gridLayout = nullptr;
    QList<QPushButton*> buttons;
    QPushButton* pbManage = nullptr;
};
