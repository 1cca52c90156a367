#pragma once

#include "geometry/Point2.h"

// Size of the machine's workspace as the canvas, framing and job checks use
// it. Set from the selected device's work area; every change is announced to
// the main window. GUI thread only.
class WorkspaceExtents
{
public:
    // Stores the device's work area (mm); announces it with event 1029.
    void setWorkAreaSize(const Point2& size);
    // Stores the active area (mm), which starts at (0, 0); announces it with
    // event 1030.
    void setActiveAreaSize(const Point2& size);

    double originX = 0.0;
    double originY = 0.0;
    Point2 activeSize;     // bounds checks use the rectangle (0, 0, w, h)
    Point2 workAreaSize;   // the canvas centres its view on half of it
    Point2 activeAreaSize; // as last set; activeSize always equals it
};

// The workspace of the global state record.
WorkspaceExtents& workspaceExtents();
