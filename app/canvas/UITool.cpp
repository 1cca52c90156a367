#include "canvas/UITool.h"

#include "base/LaserEvent.h"

QCursor UITool::cursorAt(const QPointF&) const
{
    return Qt::ArrowCursor;
}

void UITool::finished()
{
    postLaserEvent(LE_ToolFinished);
}
