#pragma once

#include "geometry/Rect2.h"

#include <QList>

class AppContext;
class Protocol;
class Shape;
class UndoGroup;

// What the current driver's cylinder correction leaves markable: the check
// of a job's shapes against the part of the cylinder the lens sees, and the
// valid area drawn as a rectangle on the first tool layer.
namespace CylinderCorrectionArea {

// The cylinder correction as the driver holds it, with its defaults.
struct Settings {
    bool enabled = false;
    int axis = 0; // 0 curves along X, 1 along Y
    float diameter = 50.0f; // mm
    float focus = 100.0f;   // mm, focus point to the mirrors
    bool convex = true;
};
Settings settingsOf(Protocol& driver);

// The check's answer; the numbers are those callers have always compared with.
enum class Check : int {
    NotApplied = 0,   // no driver with correction on, or the shapes fit (and the area was not forced)
    AreaFound = 1,    // the valid area is in the out value (not asked)
    ContinueAnyway = 2,
    Cancel = 3,
    ShowBoundary = 4,
};

// ask: the "Impossible Cylinder Correction" question answers; force: the
// valid area is computed even when the shapes fit. Settings the warp cannot
// use (no diameter or focus distance) give no area: NotApplied.
Check check(AppContext& context, const QList<Shape*>& shapes, Rect2& area, bool ask, bool force);
// The rectangle of the area on the first tool layer, selected, as one undo
// step "Show Valid Correction Area" the history owns; null without a project.
UndoGroup* show(AppContext& context, const Rect2& area);

} // namespace CylinderCorrectionArea
