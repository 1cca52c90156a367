#pragma once

#include "ScatterJob.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointF>

class EditWindow;
class Shape;

// The program's window on the benchmarks' screen of a pixel ratio, its canvas
// 1920 x 1080, as a user has it after making a first device: a GRBL machine
// of the scatter bed (300 x 200 mm) chosen in the window, the view fitted to
// the bed; drawings arrive through the Import command's routine at the view
// centre, the mouse through the canvas's events, and every frame through the
// window's own update, timed from its event to the flush.
class CanvasWindow : QObject
{
public:
    struct Frame {
        double ms = 0.0;
        bool complete = false; // the frame showed the whole drawing as it is
        bool stale = false;    // it showed a moved shape at an earlier place
    };

    explicit CanvasWindow(qreal ratio);
    ~CanvasWindow() override;
    // False when the screen of the ratio is missing or the canvas did not get its size.
    bool ready() const { return isReady; }
    EditWindow& canvas() const;

    // Imports the file at the view centre as the Import command does (one
    // undo step, the shapes selected); the milliseconds it took.
    double import(const QString& path);
    // Runs the event loop until a canvas frame shows the whole drawing, at
    // most timeoutMs; the canvas frames on the way (the last complete unless timed out).
    QList<Frame> framesUntilWhole(int timeoutMs);
    // Runs the event loop until the next canvas frame has been flushed; its time.
    Frame nextFrame(int timeoutMs);
    // Asks the canvas for a repaint and times the frame.
    Frame repaint();
    // Sends a mouse event to the canvas at a widget point; the milliseconds of its handling.
    double send(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons);
    // A widget point on the outline of the first selected shape (for a group, of its first member).
    QPointF pointOnSelection() const;
    // The same on the document's first shape.
    QPointF pointOnFirstShape() const;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void chooseMachine();
    void place(qreal ratio);
    QPointF pointOn(Shape* shape) const;

    ScatterJob job;
    QList<Frame> frames; // the canvas frames since the last take
    bool canvasPainted = false;
    bool isReady = false;
};

// The median and largest of the frames' times.
double medianMs(const QList<CanvasWindow::Frame>& frames);
double longestMs(const QList<CanvasWindow::Frame>& frames);
// The 1-minute load average of the machine.
double machineLoad();
