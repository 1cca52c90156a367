#pragma once

#include <QDockWidget>

class Core_MachineControl;
class MoveLaserWidget;
class Protocol;
struct UserDevice;

// The "Move" dock: holds the one Move panel.
class MoveLaserDock : public QDockWidget
{
    Q_OBJECT
public:
    MoveLaserDock(Core_MachineControl* control, QWidget* parent = nullptr);

    MoveLaserWidget* panel() const { return widget; }
    void retranslate();
    // The panel's machine controls (test fire, continuous jogs, saved
    // positions) for the selected machine; a galvo is not jogged by hand, so
    // its dock is disabled.
    void applyDevice(Protocol* driver, const UserDevice* device);

private:
    MoveLaserWidget* widget;
};
