#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

class ProjectDocument;
class Protocol;
class QPainter;
class QTransform;
class Shape;
struct UserDevice;

// What shows the targets in the window: the check marks of the two target
// actions, and the reset command (which ends in PrintAndCutTargets::reset()).
class PrintAndCutTargetView
{
public:
    virtual void showValid(bool first, bool second) = 0;
    virtual void resetCommand() = 0;

protected:
    ~PrintAndCutTargetView() = default;
};

// The two print-and-cut target pairs: a small design shape each, and the
// machine position the user moved the head onto for it. One record of the
// program (AppStartupRecord); it does not own the shapes. GUI thread only.
struct PrintAndCutTargets {
    // Targets closer than this, in the design or on the machine, give no usable direction.
    static constexpr float minimumSeparation = 1.0f; // mm

    // Everything back to the start-up state.
    void reset();

    Shape* shape1 = nullptr;
    Rect2 bounds1;
    Point2 target1; // centre of bounds1
    Point2 actual1; // machine position, less the process offset
    bool valid1 = false;
    Shape* shape2 = nullptr;
    Rect2 bounds2;
    Point2 target2;
    Point2 actual2;
    bool valid2 = false; // also false while the pairs lie too close together
    bool alignScaled = false;   // the output was aligned with scaling
    bool alignUnscaled = false; // the output was aligned without scaling
};

PrintAndCutTargets& printAndCutTargets();

// Fill the first or the second pair from the shape and the head position the
// driver reports (less the device's process offset when it has one on). Either
// checks the separation of both pairs again, so a pair is valid only while the
// two pairs lie at least minimumSeparation apart. True when the driver
// reported the head position.
bool setPrintAndCutTarget(PrintAndCutTargets& targets, Shape* shape, Protocol* driver, const UserDevice* device);
bool setSecondPrintAndCutTarget(PrintAndCutTargets& targets, Shape* shape, Protocol* driver,
                                const UserDevice* device);
// Drops the pairs whose shape left the document or (while both are valid)
// moved; after a drop the view's reset command runs. Sets the view's check marks.
void validatePrintAndCutTargets(PrintAndCutTargets& targets, const ProjectDocument* document,
                                PrintAndCutTargetView& view);
// Circles over the canvas: red for the first target, blue for the second,
// green after an alignment with scaling, cyan after one without. The painter
// works in widget pixels; view maps millimetres to pixels.
void drawTargetOverlay(const PrintAndCutTargets& targets, QPainter& painter, const QTransform& view);
