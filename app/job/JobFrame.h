#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QList>

class JobRoad;
class JobSettings;
class QWidget;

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

private:
    // The bounds of the output with variable text in output form; false after a refusal.
    bool outputBounds(Rect2& bounds);

    JobRoad& road;
    QWidget* parent;
};
