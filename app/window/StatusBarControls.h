#pragma once

#include <QList>
#include <QObject>

class AppContext;
class QCheckBox;
class QLabel;
class QStatusBar;

// The window's status bar, left to right: the switches of the canvas's drag
// handles (move, size, rotate, shear; each click stores its preference and
// redraws the handles), then the info, message and special-mode labels.
// GUI thread only.
class StatusBarControls : public QObject
{
    Q_OBJECT
public:
    // Fills `bar`; the widgets are the bar's. The switches store into the
    // context's preferences and announce the handles on its project.
    StatusBarControls(QStatusBar* bar, AppContext& context, QObject* parent = nullptr);

    QCheckBox* moveHandles() const { return move; }
    QCheckBox* sizeHandles() const { return size; }
    QCheckBox* rotateHandles() const { return rotate; }
    QCheckBox* shearHandles() const { return shear; }
    // In the order simple mode and the preferences take them.
    QList<QCheckBox*> handleSwitches() const { return {move, rotate, size, shear}; }

    QLabel* infoLabel() const { return info; }
    // The highlighted status text (machine/MachinePanel writes it).
    QLabel* messageLabel() const { return message; }
    // The enabled special modes.
    QLabel* rightLabel() const { return right; }

private:
    QCheckBox* addHandleSwitch(QStatusBar* bar, const QString& text, const QString& toolTip, int stretch);

    QCheckBox* move = nullptr;
    QCheckBox* size = nullptr;
    QCheckBox* rotate = nullptr;
    QCheckBox* shear = nullptr;
    QLabel* info = nullptr;
    QLabel* message = nullptr;
    QLabel* right = nullptr;
};
