#pragma once

class DockVisibility;
class ModelessToolWindow;
class QWidget;
struct UserDevice;

// The main window's own steps of its close, around its questions, the
// machine's rest (LaserShutdown) and the project's close (ProjectFiles): an
// open tool window closes first, so its close handling runs while the
// project still exists; an accepted close keeps which docks the current
// machine showed. GUI thread only.
class WindowCloseSteps
{
public:
    WindowCloseSteps(QWidget& window, ModelessToolWindow& toolWindow, const DockVisibility& docks);

    // Closes the tool window when one is open and lets its close handling run.
    void closeToolWindow();
    // After the close was accepted: each dock's visibility into the device
    // record (the current one), while the window is shown (a hidden window's docks would
    // all read hidden).
    void storeDockStates(UserDevice* device);

private:
    QWidget& window;
    ModelessToolWindow& toolWindow;
    const DockVisibility& docks;
};
