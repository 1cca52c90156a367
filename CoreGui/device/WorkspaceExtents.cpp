#include "device/WorkspaceExtents.h"

#include "base/LaserEvent.h"

void WorkspaceExtents::setWorkAreaSize(const Point2& size)
{
    workAreaSize = size;
    sendLaserEvent(LE_WorkspaceOriginChanged);
}

void WorkspaceExtents::setActiveAreaSize(const Point2& size)
{
    activeAreaSize = size;
    originX = 0.0;
    originY = 0.0;
    activeSize = size;
    sendLaserEvent(LE_WorkspaceSizeChanged);
}
