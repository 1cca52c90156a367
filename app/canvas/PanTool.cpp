#include "canvas/PanTool.h"

#include "canvas/EditWindow.h"

void PanTool::mousePress(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    dragging = true;
    from = m.widget;
}

void PanTool::mouseMove(const CanvasMouse& m)
{
    if (!dragging)
        return;
    canvas.panBy(m.widget - from);
    from = m.widget;
}

void PanTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button == Qt::LeftButton)
        dragging = false;
}

QCursor PanTool::cursorAt(const QPointF&) const
{
    return dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
}
