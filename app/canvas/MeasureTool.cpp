#include "canvas/MeasureTool.h"

#include "canvas/CanvasSnapper.h"
#include "canvas/EditWindow.h"
#include "canvas/MeasureReadout.h"
#include "canvas/PathPick.h"

#include "document/ProjectDocument.h"

#include <QDialog>
#include <QPainter>

MeasureTool::~MeasureTool()
{
    // The canvas leaves the tool by itself on Esc: its window closes too,
    // once the switch is over (the window's own switch has closed it already).
    if (auto* dialog = qobject_cast<QDialog*>(readoutObject.data()))
        QMetaObject::invokeMethod(
            dialog,
            [dialog] {
                if (dialog->isVisible())
                    dialog->reject();
            },
            Qt::QueuedConnection);
}

MeasureReadout* MeasureTool::readout() const
{
    return dynamic_cast<MeasureReadout*>(readoutObject.data());
}

float MeasureTool::tolerance() const
{
    // The reach of the pointer, as the selection tool's click.
    return canvas.clickTolerance();
}

Shape* MeasureTool::shapeAt(const Point2& point) const
{
    const ProjectDocument* doc = canvas.document();
    QList<Shape*> hits;
    if (doc)
        doc->ShapesAtPoint(point, tolerance(), hits, false, true);
    return hits.isEmpty() ? nullptr : hits.first();
}

void MeasureTool::mousePress(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    start = canvas.snapPoint(m.point(), m.modifiers);
    end = start;
    dragging = true;
}

void MeasureTool::mouseMove(const CanvasMouse& m)
{
    if (dragging) {
        end = canvas.snapPoint(m.point(), m.modifiers);
        if (m.shift())
            end = start + constrainedToOctant(end - start);
        if (MeasureReadout* out = readout())
            out->setPoints(start, end);
    } else {
        hover(m.point());
    }
    canvas.update();
}

// Reports the segment under the pointer when it is another one than last time.
void MeasureTool::hover(const Point2& point)
{
    const ProjectDocument* doc = canvas.document();
    if (!doc)
        return;
    const float reach = tolerance();
    QList<Shape*> hits;
    doc->ShapesAtPoint(point, reach, hits, false, false);
    for (Shape* shape : std::as_const(hits)) {
        const PathPick pick(shape);
        if (!pick.valid())
            continue;
        const int segment = pick.primitiveNear(point, reach).prim;
        if (segment < 0)
            continue;
        if (shape != lastShape || segment != lastSegment) {
            lastShape = shape;
            lastSegment = segment;
            if (MeasureReadout* out = readout())
                out->setSegment(shape, segment);
        }
        return;
    }
}

void MeasureTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    dragging = false;
    // The next hover reports its segment again, over the shape's figures.
    lastShape = nullptr;
    lastSegment = -1;
    if (MeasureReadout* out = readout())
        out->setShape(shapeAt(m.point()));
    canvas.update();
}

void MeasureTool::paint(QPainter& painter)
{
    if (!dragging || start == end)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
    painter.drawLine(canvas.mapToWidget(QPointF(start.x, start.y)), canvas.mapToWidget(QPointF(end.x, end.y)));
    painter.restore();
}
