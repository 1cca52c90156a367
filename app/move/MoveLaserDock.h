#pragma once

#include <QDockWidget>

class AppContext;
class Core_MachineControl;
class MoveLaserWidget;
class Protocol;
struct UserDevice;

// The "Move" dock: holds the one Move panel over the context's machine and
// project; the context's preferences say whether the simple mode hides the
// origin buttons.
class MoveLaserDock : public QDockWidget
{
    Q_OBJECT
public:
    MoveLaserDock(AppContext& context, Core_MachineControl* control, QWidget* parent = nullptr);

    MoveLaserWidget* panel() const { return widget; }
    void retranslate();
    // The panel's machine controls (test fire, continuous jogs, saved
    // positions) for the selected machine; a galvo is not jogged by hand, so
    // its dock is disabled.
    void applyDevice(Protocol* driver, const UserDevice* device);

private:
    AppContext& context;
    MoveLaserWidget* widget;
};
