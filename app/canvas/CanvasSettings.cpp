#include "canvas/CanvasSettings.h"

#include "prefs/Preferences.h"

#include <algorithm>

namespace {

constexpr int MaxNodeSize = 3;
// The settings box's range of the click tolerance (pixels).
constexpr float MinClickTolerance = 0.5f;
constexpr float MaxClickTolerance = 20.0f;

float usableTolerance(float pixels)
{
    // NaN falls to the default; values beyond the box's range to its ends.
    if (!(pixels == pixels))
        return CanvasSettings().clickTolerance;
    return std::clamp(pixels, MinClickTolerance, MaxClickTolerance);
}

} // namespace

double CanvasSettings::nodeScale() const
{
    return 1.0 + 0.5 * std::clamp(nodeSize, 0, MaxNodeSize);
}


CanvasSettings CanvasSettings::current()
{
    CanvasSettings s;
    Preferences* p = globalPreferences();
    if (!p)
        return s;
    s.antialiasing = p->Antialiasing;
    s.filledView = p->FilledView;
    s.darkBackground = p->DarkBackground;
    s.fullSpanCursor = p->ShowFullSpanCursor;
    s.centreCross = p->ShowCenterCross;
    s.gridShade = p->gridShade();
    s.gridSpacing = p->gridSpacing();
    s.gridSnap = p->gridSnap();
    s.gridSnapEnabled = p->gridSnapEnabled();
    s.objectSnap = p->objSnap();
    s.objectSnapEnabled = p->objectSnapEnabled();
    s.dragSelectThreshold = p->DragSelThreshold;
    s.invertMouseZoom = p->InvertMouseZoom;
    s.normalMove = p->NormalMoveIncrement;
    s.shiftMove = p->ShiftMoveIncrement;
    s.controlMove = p->ControlMoveIncrement;
    s.showMoveHandles = p->ShowMoveHandles;
    s.showScaleHandles = p->ShowScaleHandles;
    s.showRotateHandles = p->ShowRotateHandles;
    s.showShearHandles = p->ShowShearHandles;
    s.revertToSelect = p->RevertToSelectModeAfterShape;
    s.clickTolerance = usableTolerance(p->clickSelectTolerance());
    s.nodeSize = std::clamp(p->NodeCursorSize, 0, MaxNodeSize);
    s.reduceMotion = p->ReduceMotion;
    s.printLineWidth = p->PrintLineWidth;
    return s;
}
