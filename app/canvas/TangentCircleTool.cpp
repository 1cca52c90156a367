#include "canvas/TangentCircleTool.h"

#include "canvas/EditWindow.h"
#include "canvas/SelectionSummary.h"
#include "context/ProjectSession.h"

#include "cutsettings/LayerTables.h"
#include "shapes/Shape.h"
#include "undo/UndoCreateShape.h"
#include "undo/UndoGenerateTangentCircle.h"
#include "undo/UndoHistory.h"
#include "undo/UndoNode.h"
#include "undo/UndoSelection.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double PickPixels = 6.0;
// A selected circle's bounds must be this square (relative) to be taken as one.
constexpr float RoundTolerance = 1e-3f;

QString tr(const char* text)
{
    return QCoreApplication::translate("TangentCircleTool", text);
}

bool newestIsMarker(const UndoHistory& history)
{
    const UndoNode* newest = history.newestUndo();
    return newest && newest->typeId() == UndoType_GenerateTangentCircle;
}

} // namespace

TangentCircleTool::TangentCircleTool(EditWindow& canvas) : UITool(canvas)
{
    if (!newestIsMarker(canvas.project().undo()))
        canvas.project().undo().push(new UndoGenerateTangentCircle);
    findCandidates();
}

TangentCircleTool::~TangentCircleTool()
{
    if (UndoHistory* history = existingUndoHistory())
        history->removeTopOfType(UndoType_GenerateTangentCircle);
}

void TangentCircleTool::findCandidates()
{
    found.clear();
    hovered = -1;
    auto* selection = dynamic_cast<ShapeListSelection*>(undoSelection());
    if (!selection || !summarizeSelection(selection->list).threeCircles) {
        canvas.showStatus(tr("Select three circles to find the circles that touch all three."));
        return;
    }
    std::array<TangentCircle, 3> given;
    for (int i = 0; i < 3; ++i) {
        const Rect2& b = selection->list.shapes.at(i)->Bounds();
        if (std::abs(b.w - b.h) > RoundTolerance * std::max(b.w, b.h))
            return; // a circle drawn as an ellipse by its transform
        given[i] = {Point2(b.x + b.w / 2, b.y + b.h / 2), (b.w + b.h) / 4};
    }
    found = tangentCircles(given);
    if (found.isEmpty())
        canvas.showStatus(tr("No circle touches all three selected circles."));
}

int TangentCircleTool::candidateAt(const Point2& point) const
{
    int best = -1;
    float nearest = float(PickPixels / canvas.zoom());
    for (int i = 0; i < found.size(); ++i) {
        const float d = std::abs((found[i].centre - point).length() - found[i].radius);
        if (d <= nearest) {
            nearest = d;
            best = i;
        }
    }
    return best;
}

void TangentCircleTool::mouseMove(const CanvasMouse& m)
{
    hovered = candidateAt(m.point());
}

void TangentCircleTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    if (const int i = candidateAt(m.point()); i >= 0)
        create(found[i]);
}

void TangentCircleTool::create(const TangentCircle& circle)
{
    ProjectDocument* doc = canvas.document();
    const LayerRecord* layer = layerColorAt(unsigned(std::max(currentLayerIndex(), 0)));
    if (!doc || !layer)
        return;
    // The marker stands for the tool alone, never under the circles it made.
    canvas.project().undo().removeTopOfType(UndoType_GenerateTangentCircle);
    const float diameter = 2 * circle.radius;
    canvas.project().undo().push(new UndoCreateEllipse(doc, circle.centre, Point2(diameter, diameter), *layer));
    canvas.projectChanged();
}

void TangentCircleTool::paint(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < found.size(); ++i) {
        const TangentCircle& c = found[i];
        const QRectF box(canvas.mapToWidget(QPointF(c.centre.x - c.radius, c.centre.y + c.radius)),
                         canvas.mapToWidget(QPointF(c.centre.x + c.radius, c.centre.y - c.radius)));
        painter.setPen(i == hovered ? QPen(QColor(0, 120, 215), 2) : QPen(QColor(0, 120, 215), 0, Qt::DashLine));
        painter.drawEllipse(box.normalized());
    }
}
