#include "canvas/SelectTool.h"

#include "canvas/CanvasSettings.h"
#include "canvas/EditWindow.h"
#include "context/ProjectSession.h"

#include "AppStartupRecord.h"
#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "shapes/ShapeList.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoMoveShapes.h"
#include "undo/UndoRotateShapes.h"
#include "undo/UndoScaleShapes.h"
#include "undo/UndoShearShapes.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineF>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

// Shift steps rotations by this angle.
constexpr double RotationStep = std::numbers::pi / 12.0;
// Scale factors closer to zero than this would flatten the shapes for good.
constexpr float MinScale = 1e-4f;

} // namespace

SelectTool::SelectTool(EditWindow& canvas) : UITool(canvas)
{
    placeHandles();
}

SelectTool::~SelectTool()
{
    if (drag != Drag::None)
        cancel();
}

void SelectTool::placeHandles()
{
    const QList<Shape*> selected = canvas.selection();
    if (selected.isEmpty() || drag == Drag::Band) {
        handles.clear();
        kindHandle.clear();
        return;
    }
    const std::optional<Rect2> dragged = draggedBounds(selected);
    handles.place(dragged ? *dragged : shapeListBounds(selected), canvas.viewMapping(), CanvasSettings::current());
    kindHandle.place(selected.size() == 1 ? selected.first() : nullptr, canvas.viewMapping());
}

Shape* SelectTool::shapeAt(const CanvasMouse& m) const
{
    ProjectDocument* doc = canvas.document();
    if (!doc)
        return nullptr;
    QList<Shape*> hits;
    doc->ShapesAtPoint(m.point(), canvas.clickTolerance(), hits, false, true);
    return hits.isEmpty() ? nullptr : hits.first();
}

QList<Shape*> SelectTool::combined(const QList<Shape*>& picked, Qt::KeyboardModifiers modifiers) const
{
    QList<Shape*> out = canvas.selection();
    if (modifiers & Qt::ShiftModifier) {
        for (Shape* s : picked) {
            if (!out.contains(s))
                out.append(s);
        }
        return out;
    }
    if (modifiers & Qt::ControlModifier) {
        for (Shape* s : picked)
            out.removeAll(s);
        return out;
    }
    return picked;
}

void SelectTool::mousePress(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || drag != Drag::None)
        return;
    press = m;
    last = m;
    if (kindHandle.hit(m.widget)) {
        drag = Drag::KindHandle;
        kindHandle.startDrag(m);
        appStartupRecord().interactiveDragActive = true;
        return;
    }
    if (const SelectionHandles::Handle* h = handles.hit(m.widget)) {
        grabbed = *h;
        dragged = canvas.selection();
        startBox = handles.box();
        drag = grabbed.kind == SelectionHandles::Scale    ? Drag::Scale
               : grabbed.kind == SelectionHandles::Rotate ? Drag::Rotate
               : grabbed.kind == SelectionHandles::Shear  ? Drag::Shear
                                                          : Drag::Move;
        if (drag == Drag::Move)
            startMove();
        canvas.prepareDrag(dragged);
        appStartupRecord().interactiveDragActive = true;
        return;
    }
    pressedShape = shapeAt(m);
    pressedSelected = pressedShape && canvas.selection().contains(pressedShape);
    // A press on an unselected shape selects it at once, so the drag moves it.
    if (pressedShape && !pressedSelected && !(m.modifiers & Qt::ControlModifier)) {
        canvas.changeSelection(combined({pressedShape}, m.modifiers));
        pressedSelected = true;
    }
    drag = Drag::Pending;
    if (pressedShape && pressedSelected)
        prepareMove();
}

void SelectTool::prepareMove()
{
    // What a move's first step would take from the shapes is taken while the
    // pointer is held short of the drag threshold, so that the first step
    // costs no more than the next ones.
    const QList<Shape*> selected = canvas.selection();
    movedBounds.begin(selected);
    canvas.prepareDrag(selected);
}

void SelectTool::mouseMove(const CanvasMouse& m)
{
    last = m;
    if (drag == Drag::None)
        return;
    if (drag == Drag::Pending) {
        if (QLineF(m.widget, press.widget).length() < CanvasSettings::current().dragSelectThreshold)
            return;
        startDrag(m);
    }
    dragTo(m);
}

void SelectTool::startDrag(const CanvasMouse&)
{
    // Ctrl on a selected shape drags it without snapping; a Ctrl click removes it.
    if (pressedShape && pressedSelected) {
        drag = Drag::Move;
        dragged = canvas.selection();
        startMove();
        appStartupRecord().interactiveDragActive = true;
    } else {
        drag = Drag::Band;
        handles.clear();
    }
}

void SelectTool::startMove()
{
    // One walk at the start (or at the press, when it was of this list): the
    // steps' handles and readouts shift its bounds.
    if (!movedBounds.measures(dragged))
        movedBounds.begin(dragged);
    movedBounds.setOffset(Point2());
    moveNumber = quint64(QDeadlineTimer::current().deadlineNSecs());
}

quint64 SelectTool::uniformDrag() const
{
    // Each moved shape is placed at its start plus the offset; known bounds: all at the top level.
    return drag == Drag::Move && movedBounds.bounds() ? moveNumber : 0;
}

std::optional<Rect2> SelectTool::draggedBounds(const QList<Shape*>& shapes) const
{
    if (drag != Drag::Move || shapes != dragged)
        return std::nullopt;
    return movedBounds.bounds();
}

void SelectTool::dragTo(const CanvasMouse& m)
{
    switch (drag) {
    case Drag::Band:
        band = QRectF(press.widget, m.widget).normalized();
        break;
    case Drag::Move:
        moveTo(m);
        break;
    case Drag::Scale:
        scaleTo(m);
        break;
    case Drag::Rotate:
        rotateTo(m);
        break;
    case Drag::Shear:
        shearTo(m);
        break;
    case Drag::KindHandle:
        kindHandle.dragTo(m, canvas.project().undo());
        break;
    default:
        break;
    }
    if (drag != Drag::Band)
        placeHandles();
}

void SelectTool::moveTo(const CanvasMouse& m)
{
    // The grabbed point follows the snapped pointer.
    Point2 delta = canvas.snapPoint(m.point(), m.modifiers, dragged) - press.point();
    if (m.shift())
        delta = constrainedToOctant(delta);
    // Before the shapes move: what their move announces reads it.
    movedBounds.setOffset(delta);
    // A move under way places its shapes afresh from where they started: one
    // pass over them, where taking it back and moving again would be two.
    UndoNode* pending = edit.command();
    if (pending && pending->typeId() == UndoType_MoveShapes && delta != Point2()) {
        static_cast<UndoMoveShapes*>(pending)->setOffset(delta);
        return;
    }
    edit.replace([&]() -> UndoNode* {
        if (delta == Point2())
            return nullptr;
        return new UndoMoveShapes(dragged, delta);
    });
}

void SelectTool::scaleTo(const CanvasMouse& m)
{
    const Point2 start = startBox.anchorPoint(grabbed.horizontal, grabbed.vertical);
    const Point2 origin = m.control() ? startBox.anchorPoint(1, 1)
                                      : startBox.anchorPoint(2 - grabbed.horizontal, 2 - grabbed.vertical);
    const Point2 current = canvas.snapPoint(m.point(), Qt::NoModifier, dragged);
    const Point2 from = start - origin;
    const Point2 to = current - origin;
    Point2 scale(grabbed.horizontal == 1 || from.x == 0.0f ? 1.0f : to.x / from.x,
                 grabbed.vertical == 1 || from.y == 0.0f ? 1.0f : to.y / from.y);
    const bool corner = grabbed.horizontal != 1 && grabbed.vertical != 1;
    if (corner && !m.shift()) {
        // Same factor on both axes: the pointer projected on the diagonal.
        const float uniform = dot(to, from) / dot(from, from);
        scale = {uniform, uniform};
    }
    edit.replace([&]() -> UndoNode* {
        if (std::abs(scale.x) < MinScale || std::abs(scale.y) < MinScale || scale == Point2(1.0f, 1.0f))
            return nullptr;
        return new UndoScaleShapes(dragged, scale, origin);
    });
}

void SelectTool::rotateTo(const CanvasMouse& m)
{
    const Point2 centre = startBox.anchorPoint(1, 1);
    const Point2 a = press.point() - centre;
    const Point2 b = m.point() - centre;
    double turn = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
    if (m.shift())
        turn = std::round(turn / RotationStep) * RotationStep;
    // The transforms' rotation turns clockwise for a positive angle.
    const float angle = float(-turn);
    edit.replace([&]() -> UndoNode* {
        if (angle == 0.0f)
            return nullptr;
        return new UndoRotateShapes(dragged, angle, centre);
    });
}

void SelectTool::shearTo(const CanvasMouse& m)
{
    const Point2 start = startBox.anchorPoint(grabbed.horizontal, grabbed.vertical);
    const Point2 origin = startBox.anchorPoint(2 - grabbed.horizontal, 2 - grabbed.vertical);
    const Point2 current = canvas.snapPoint(m.point(), m.modifiers, dragged);
    Point2 shear;
    if (grabbed.horizontal == 1 && start.y != origin.y)
        shear.x = (current.x - start.x) / (start.y - origin.y);
    else if (grabbed.vertical == 1 && start.x != origin.x)
        shear.y = (current.y - start.y) / (start.x - origin.x);
    edit.replace([&]() -> UndoNode* {
        if (shear == Point2())
            return nullptr;
        return new UndoShearShapes(dragged, shear, origin);
    });
}

void SelectTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    switch (drag) {
    case Drag::None:
        return;
    case Drag::Pending:
        finishClick(m);
        break;
    case Drag::Band:
        finishBand(m);
        break;
    case Drag::KindHandle:
        break; // every step is in the history already
    default:
        edit.commit(canvas.project().undo());
        break;
    }
    // The canvas's news places the handles for the dropped selection.
    leaveDrag();
    canvas.projectChanged();
}

void SelectTool::mouseDoubleClick(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || drag != Drag::None)
        return;
    if (kindHandle.hit(m.widget)) {
        if (kindHandle.clearBend(canvas.project().undo()))
            canvas.projectChanged();
        return;
    }
    Shape* hit = shapeAt(m);
    if (hit && hit->GetType() == ShapeKind::Text)
        emit canvas.textEditRequested(static_cast<TextShape*>(hit));
}

void SelectTool::finishClick(const CanvasMouse& m)
{
    if (!pressedShape) {
        if (!(m.modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
            canvas.changeSelection({});
        return;
    }
    if (m.modifiers & Qt::ControlModifier)
        canvas.changeSelection(combined({pressedShape}, m.modifiers));
    else if (!(m.modifiers & Qt::ShiftModifier))
        canvas.changeSelection({pressedShape});
}

void SelectTool::finishBand(const CanvasMouse& m)
{
    ProjectDocument* doc = canvas.document();
    if (!doc)
        return;
    const QPointF a = canvas.mapToDocument(band.topLeft());
    const QPointF b = canvas.mapToDocument(band.bottomRight());
    QList<Shape*> inside;
    doc->ShapesInsideRect(Rect2(Point2(float(a.x()), float(a.y())), Point2(float(b.x()), float(b.y()))), inside,
                          false);
    canvas.changeSelection(combined(inside, m.modifiers));
}

void SelectTool::endDrag()
{
    leaveDrag();
    placeHandles();
}

void SelectTool::leaveDrag()
{
    drag = Drag::None;
    band = QRectF();
    dragged.clear();
    movedBounds.clear();
    moveNumber = 0;
    pressedShape = nullptr;
    if (existingAppStartupRecord())
        appStartupRecord().interactiveDragActive = false;
}

void SelectTool::cancel()
{
    // Back where they started before the shapes go back: what that announces reads it.
    movedBounds.setOffset(Point2());
    edit.cancel();
    endDrag();
}

bool SelectTool::repeatLastMove()
{
    if (drag == Drag::None || drag == Drag::Pending)
        return false;
    CanvasMouse m = last;
    m.modifiers = QGuiApplication::keyboardModifiers();
    dragTo(m);
    return true;
}

bool SelectTool::keyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && drag != Drag::None) {
        cancel();
        canvas.update();
        return true;
    }
    return false;
}

void SelectTool::paint(QPainter& painter)
{
    if (drag == Drag::Band) {
        painter.setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
        painter.setBrush(QColor(0, 120, 215, 32));
        painter.drawRect(band);
        return;
    }
    handles.paint(painter);
    kindHandle.paint(painter);
}

QCursor SelectTool::cursorAt(const QPointF& widgetPoint) const
{
    if (kindHandle.hit(widgetPoint))
        return Qt::PointingHandCursor;
    const SelectionHandles::Handle* h = handles.hit(widgetPoint);
    if (!h)
        return Qt::ArrowCursor;
    switch (h->kind) {
    case SelectionHandles::Scale: {
        if (h->horizontal == 1)
            return Qt::SizeVerCursor;
        if (h->vertical == 1)
            return Qt::SizeHorCursor;
        // One mirrored axis turns the falling diagonal into the rising one.
        const ViewTransform& view = canvas.viewMapping();
        const bool falling = (h->horizontal == h->vertical) == (view.mirroredX() == view.mirroredY());
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    case SelectionHandles::Rotate:
        return Qt::CrossCursor;
    case SelectionHandles::Shear:
        return h->horizontal == 1 ? Qt::SplitHCursor : Qt::SplitVCursor;
    default:
        return Qt::SizeAllCursor;
    }
}
