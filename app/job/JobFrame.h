#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QList>

class JobRoad;
class Protocol;
class JobSettings;
class QWidget;
class Shape;

// Puts a job's outline on the machine without running it: the rectangle of
// the job bounds (Frame) or the rubber band around the output (the second
// Frame button). The beam stays off unless the device frames with the laser
// ("LaserFrame_Enable") or a mouse click on a frame button held Shift: the
// caller passes the click's modifiers, so a keyboard shortcut never fires
// the beam. GUI thread only.
class JobFrame
{
public:
    JobFrame(JobRoad& road, QWidget* parent);

    // The job bounds traced as a rectangle; false when nothing was framed.
    bool frameJob(Qt::KeyboardModifiers clickModifiers);
    // The convex outline of the output traced at power 0.
    bool frameOutline(Qt::KeyboardModifiers clickModifiers);

    // Frames the corners of frameRect with the job settings of jobBounds.
    bool prepareFrameJob(const Rect2& jobBounds, const Rect2& frameRect, Qt::KeyboardModifiers clickModifiers);
    // Frames the points (from the last to the first) at the Move panel's speed.
    bool laserFrame(QList<Point2> points, const JobSettings& job, float power, bool restore,
                    Qt::KeyboardModifiers clickModifiers);

    // The convex hull of the points, counter-clockwise.
    static QList<Point2> convexHull(QList<Point2> points);

    // What live framing ("Live Framing", a galvo's frame) lets the user do.
    struct LiveFrameOptions {
        bool allowMove = true;
        bool allowScale = true;
        bool allowRotate = true;
        bool applyToShapes = true;
        bool showRepeatControls = true;
    };
    // How a live framing ended: whether it was shown, and what the user asked
    // the caller to start (the window's Start for startAfterClose, the
    // caller's own job for startRequested).
    struct LiveFrameResult {
        bool shown = false;
        bool startAfterClose = false;
        bool startRequested = false;
        Point2 nudge;
    };
    // Live framing of the output shapes in the work area (the selection with
    // "Cut Selected Graphics"); a warning says why when there is none.
    LiveFrameResult openAdvancedFrame(const LiveFrameOptions& options);
    // The window's frame commands on a galvo: the canvas edit is committed first.
    LiveFrameResult frameWithDialog();
    // Live framing of a caller's own shapes, which it only lets the user
    // move: the nudge and the start request come back. Nothing for no shapes.
    LiveFrameResult liveFrame(QWidget* dialogParent, const QList<Shape*>& shapes);

private:
    // The bounds of the output with variable text in output form; false after a refusal.
    bool outputBounds(Rect2& bounds);
    // Runs the dialog modally on the shapes (the window's modal flag set around it).
    LiveFrameResult runLiveFrame(QWidget* dialogParent, const QList<Shape*>& shapes, const QList<Shape*>& copies,
                                 const LiveFrameOptions& options);
    // The bed for gathering, with a rotary axis unbounded.
    Rect2 liveFrameWorkRect(Protocol& driver) const;

    JobRoad& road;
    QWidget* parent;
};
