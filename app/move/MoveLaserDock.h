#pragma once

#include <QDockWidget>

class Core_MachineControl;
class MoveLaserWidget;

// The "Move" dock: holds the one Move panel.
class MoveLaserDock : public QDockWidget
{
    Q_OBJECT
public:
    MoveLaserDock(Core_MachineControl* control, QWidget* parent = nullptr);

    MoveLaserWidget* panel() const { return widget; }
    void retranslate();

private:
    MoveLaserWidget* widget;
};
