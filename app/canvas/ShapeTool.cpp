#include "canvas/ShapeTool.h"

#include "canvas/CanvasSettings.h"
#include "canvas/EditWindow.h"
#include "context/ProjectSession.h"

#include "cutsettings/LayerTables.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoCreateShape.h"
#include "shapes/OutlineShape.h"
#include "undo/UndoHistory.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Shapes the tools make, in the numbers their commands take.
constexpr int TriangleSides = 3;
constexpr int PentagonSides = 5;
constexpr int PolygonSides = 6;
constexpr int OctagonSides = 8;
constexpr int StarPoints = 5;
constexpr float StarRatio = 0.5f;
constexpr float DualStarInnerRatio = 0.75f;
constexpr float StarBulge = 0.0f;
// Smaller drags are clicks, not shapes.
constexpr float MinSize = 1e-3f;

} // namespace

ShapeTool::ShapeTool(EditWindow& canvas, int toolId) : UITool(canvas), toolId(toolId)
{
}

void ShapeTool::mousePress(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    dragging = true;
    start = canvas.snapPoint(m.point(), m.modifiers);
    last = m;
}

void ShapeTool::mouseMove(const CanvasMouse& m)
{
    last = m;
}

void ShapeTool::frame(const CanvasMouse& m, Point2& centre, Point2& size)
{
    const Point2 end = canvas.snapPoint(m.point(), m.modifiers);
    Point2 d = end - start;
    if (m.shift()) {
        const float side = std::max(std::abs(d.x), std::abs(d.y));
        d = {std::copysign(side, d.x), std::copysign(side, d.y)};
    }
    if (m.control()) {
        centre = start;
        size = {2.0f * std::abs(d.x), 2.0f * std::abs(d.y)};
    } else {
        centre = start + d * 0.5f;
        size = {std::abs(d.x), std::abs(d.y)};
    }
}

void ShapeTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || !dragging)
        return;
    dragging = false;
    ProjectDocument* doc = canvas.document();
    Point2 centre;
    Point2 size;
    frame(m, centre, size);
    if (!doc || size.x < MinSize || size.y < MinSize)
        return;
    const int index = std::max(currentLayerIndex(), 0);
    const LayerRecord* layer = layerColorAt(unsigned(index));
    if (!layer)
        return;
    UndoHistory& history = canvas.project().undo();
    history.beginGroup();
    UndoCreateShape* create = makeCommand(centre, size, *layer);
    const QString name = create->name();
    Shape* made = create->shape();
    history.push(create);
    history.push(new UndoChangeSelection({made}));
    history.setGroupName(name);
    history.endGroup();
    canvas.projectChanged();
    if (CanvasSettings::current().revertToSelect)
        finished();
}

UndoCreateShape* ShapeTool::makeCommand(const Point2& centre, const Point2& size, const LayerRecord& layer) const
{
    ProjectDocument* doc = canvas.document();
    switch (toolId) {
    case Tool_Rectangle:
        return new UndoCreateRect(doc, centre, size, layer, 0.0f);
    case Tool_Ellipse:
        return new UndoCreateEllipse(doc, centre, size, layer);
    case Tool_Triangle:
        return new UndoCreatePolygon(doc, centre, size, layer, TriangleSides);
    case Tool_Pentagon:
        return new UndoCreatePolygon(doc, centre, size, layer, PentagonSides);
    case Tool_Polygon:
        return new UndoCreatePolygon(doc, centre, size, layer, PolygonSides);
    case Tool_Octagon:
        return new UndoCreatePolygon(doc, centre, size, layer, OctagonSides);
    case Tool_Star:
        return new UndoCreateStar(doc, centre, size, layer, StarPoints, StarRatio, StarBulge);
    default:
        return new UndoCreateDualStar(doc, centre, size, layer, StarPoints, StarRatio, DualStarInnerRatio,
                                      StarBulge);
    }
}

bool ShapeTool::keyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && dragging) {
        dragging = false;
        canvas.update();
        return true;
    }
    return false;
}

bool ShapeTool::repeatLastMove()
{
    if (!dragging)
        return false;
    last.modifiers = QGuiApplication::keyboardModifiers();
    canvas.update();
    return true;
}

void ShapeTool::paint(QPainter& painter)
{
    if (!dragging)
        return;
    Point2 centre;
    Point2 size;
    frame(last, centre, size);
    const QRectF box(canvas.mapToWidget(QPointF(centre.x - size.x / 2.0, centre.y + size.y / 2.0)),
                     canvas.mapToWidget(QPointF(centre.x + size.x / 2.0, centre.y - size.y / 2.0)));
    painter.setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    if (toolId == Tool_Ellipse)
        painter.drawEllipse(box.normalized());
    else
        painter.drawRect(box.normalized());
}
