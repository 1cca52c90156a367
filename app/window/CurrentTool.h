#pragma once

#include "canvas/ToolId.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class AppContext;
class Core_MachineControl;
class ModelessToolWindow;
class ToolBarButtons;
struct Point2;

namespace Ui {
class MainWindow;
}

// The current drawing tool as the window switches it: the canvas's tool, the
// check mark of its action and the radius box's state; a timed tool (Position
// Laser) goes back to the selection tool when its time runs out. It gives the
// canvas tools their services (the radius box, the laser head, the status
// line) and switches tools when an undo step asks. GUI thread only.
class CurrentTool : public QObject
{
    Q_OBJECT
public:
    struct Widgets {
        Ui::MainWindow& form;
        ToolBarButtons& toolButtons;
        // The measure tool's dialog lives in it.
        ModelessToolWindow& toolWindow;
        Core_MachineControl* machineControl = nullptr;
    };
    CurrentTool(AppContext& context, const Widgets& widgets, QObject* parent = nullptr);
    ~CurrentTool() override;

    int mode() const { return toolMode; }
    // Switches the canvas to the tool; a tool the canvas does not have leaves
    // the current one in place.
    void select(int toolId);
    // The canvas changed its tool by itself (Esc): the check marks follow.
    void followCanvas(int toolId);
    // Checks the action of the current tool and no other.
    void updateActions();
    // Selects the selection tool when a timed tool ran out (UI timer step).
    void endTimedOut();
    // Gives the current tool its full time again (a tool change, a head move).
    void restartTimer();
    // Sends the head to a workspace point; false, saying why in the status
    // line, when no machine is connected or it refused the move.
    bool positionLaserAt(Point2& point);

    static constexpr int positionLaserTimeoutMs = 15000;
    // The current tool's time in milliseconds; 0 for an untimed tool.
    int timeoutMs = 0;
    // The clock of the time-out in milliseconds; tests give their own.
    // hook-default: unset reads the controller's own timer
    std::function<qint64()> clock;

private:
    void connectCanvasTools();
    qint64 now() const;

    AppContext& context;
    Widgets widgets;
    int toolMode = Tool_Select;
    QElapsedTimer timer;
    qint64 startedAt = 0;
};
