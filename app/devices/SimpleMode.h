#pragma once

#include <QList>

class AppContext;
class DeviceController;
class JobPanel;
class QCheckBox;
class QDockWidget;

namespace Ui {
class MainWindow;
}

// Simple ("Beginner") mode as the window shows it: the drag handle switches
// hidden and on, the boolean and alignment tools folded into one button each,
// the advanced job options and arrange commands hidden, and the machine
// controls fitted through the device controller. A Vexlar machine in simple
// mode and every galvo also lose the job origin choices. GUI thread only.
class SimpleMode
{
public:
    struct Widgets {
        Ui::MainWindow& form;
        // The status bar's drag handle switches (move, rotate, size, shear).
        QList<QCheckBox*> handleSwitches;
        QDockWidget* moveDock = nullptr;
    };
    SimpleMode(AppContext& context, DeviceController& devices, const Widgets& widgets);

    // Shows the window in simple mode or in full; the job panel's buttons
    // follow when it exists (null before).
    void apply(bool simple, const JobPanel* jobs);

private:
    void setHandleSwitches(bool simple);
    void swapTools(bool simple);
    void showJobOptions(bool simple, bool advanced);

    AppContext& context;
    DeviceController& devices;
    Widgets widgets;
};
