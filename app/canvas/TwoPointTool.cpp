#include "canvas/TwoPointTool.h"

#include "canvas/EditWindow.h"
#include "context/ProjectSession.h"

#include "AppStartupRecord.h"
#include "undo/UndoGroup.h"
#include "undo/UndoRotateShapes.h"
#include "undo/UndoScaleShapes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr double RotationStep = std::numbers::pi / 12.0;
// Closer to the pivot than this (mm) a point gives no direction.
constexpr float MinArm = 1e-3f;
constexpr double PivotMarkPixels = 8.0;

} // namespace

TwoPointTool::~TwoPointTool()
{
    if (dragging)
        cancel();
}

void TwoPointTool::mousePress(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || dragging)
        return;
    const Point2 at = canvas.snapPoint(m.point(), m.modifiers);
    if (!pivotSet) {
        pivot = at;
        pivotSet = true;
        return;
    }
    dragged = canvas.selection();
    if (dragged.isEmpty() || (at - pivot).length() < MinArm)
        return;
    grabbed = at;
    current = at;
    last = m;
    dragging = true;
    appStartupRecord().interactiveDragActive = true;
}

void TwoPointTool::mouseMove(const CanvasMouse& m)
{
    last = m;
    if (dragging)
        dragTo(m);
}

void TwoPointTool::dragTo(const CanvasMouse& m)
{
    current = canvas.snapPoint(m.point(), m.modifiers);
    const Point2 from = grabbed - pivot;
    const Point2 to = current - pivot;
    double turn = std::atan2(to.y, to.x) - std::atan2(from.y, from.x);
    if (m.shift())
        turn = std::round(turn / RotationStep) * RotationStep;
    // The transforms' rotation turns clockwise for a positive angle.
    const float angle = float(-turn);
    const bool scaling = m.modifiers & Qt::AltModifier;
    const float factor = scaling ? to.length() / from.length() : 1.0f;
    edit.replace([&]() -> UndoNode* {
        if (to.length() < MinArm)
            return nullptr;
        UndoNode* rotate = angle != 0.0f ? new UndoRotateShapes(dragged, angle, pivot) : nullptr;
        if (factor == 1.0f)
            return rotate;
        auto* scale = new UndoScaleShapes(dragged, Point2(factor, factor), pivot);
        if (!rotate)
            return scale;
        auto* both = new UndoGroup;
        both->setName(QStringLiteral("Rotate and Scale Selection"));
        both->addNewest(rotate);
        both->addNewest(scale);
        return both;
    });
}

void TwoPointTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || !dragging)
        return;
    edit.commit(canvas.project().undo());
    endDrag();
    canvas.projectChanged();
}

void TwoPointTool::endDrag()
{
    dragging = false;
    dragged.clear();
    if (existingAppStartupRecord())
        appStartupRecord().interactiveDragActive = false;
}

void TwoPointTool::cancel()
{
    edit.cancel();
    endDrag();
}

bool TwoPointTool::repeatLastMove()
{
    if (!dragging)
        return false;
    CanvasMouse m = last;
    m.modifiers = QGuiApplication::keyboardModifiers();
    dragTo(m);
    return true;
}

bool TwoPointTool::keyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    if (dragging) {
        cancel();
        return true;
    }
    if (pivotSet) {
        pivotSet = false;
        return true;
    }
    return false;
}

void TwoPointTool::paint(QPainter& painter)
{
    if (!pivotSet)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF p = canvas.mapToWidget(QPointF(pivot.x, pivot.y));
    painter.setPen(QPen(QColor(0, 120, 215), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(p, PivotMarkPixels / 2, PivotMarkPixels / 2);
    painter.drawLine(p - QPointF(PivotMarkPixels, 0), p + QPointF(PivotMarkPixels, 0));
    painter.drawLine(p - QPointF(0, PivotMarkPixels), p + QPointF(0, PivotMarkPixels));
    if (dragging) {
        painter.setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
        painter.drawLine(p, canvas.mapToWidget(QPointF(grabbed.x, grabbed.y)));
        painter.drawLine(p, canvas.mapToWidget(QPointF(current.x, current.y)));
    }
    painter.restore();
}
