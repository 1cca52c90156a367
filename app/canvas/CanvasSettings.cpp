#include "canvas/CanvasSettings.h"

#include "prefs/Preferences.h"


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
    return s;
}
