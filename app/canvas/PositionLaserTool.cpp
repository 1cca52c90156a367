#include "canvas/PositionLaserTool.h"

#include "canvas/EditWindow.h"

#include <QCoreApplication>

void PositionLaserTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    Point2 point = canvas.snapPoint(m.point(), m.modifiers);
    if (!canvas.moveLaserHead) {
        canvas.showStatus(QCoreApplication::translate("PositionLaserTool", "No machine is connected: the laser head was not moved."));
        return;
    }
    canvas.moveLaserHead(point);
}
