#include "canvas/ControlPointMapTool.h"

#include "canvas/EditWindow.h"
#include "canvas/SelectionHandles.h"
#include "context/ProjectSession.h"

#include "AppStartupRecord.h"
#include "document/ProjectDocument.h"
#include "shapes/GroupShape.h"
#include "shapes/ShapeList.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"
#include "undo/UndoReplaceShapes.h"
#include "undo/UndoShapeLEEvents.h"
#include "undo/UndoTransformRule.h"

#include <QKeyEvent>
#include <QLineF>
#include <QPainter>

namespace {

constexpr double PointHalfSize = 4.0; // pixels

// The outline of a shape tree in world coordinates.
void appendOutline(QPainterPath& out, Shape& shape)
{
    if (auto* group = dynamic_cast<GroupShape*>(&shape)) {
        for (Shape* child : group->FlattenChildren())
            appendOutline(out, *child);
        return;
    }
    if (PathShape* path = shape.GetPath())
        out.addPath(shape.GetWorldTransform().toQTransform().map(path->ToPainterPath()));
}

} // namespace

ControlPointMapTool::ControlPointMapTool(EditWindow& canvas, int stepType, const QString& changeName)
    : UITool(canvas), stepType(stepType), changeName(changeName)
{
    ProjectDocument* doc = canvas.document();
    if (!doc)
        return;
    for (Shape* s : canvas.selection()) {
        // Like the transform commands, locked shapes and texts that follow a
        // path stay as they are; only top-level shapes can be swapped.
        if (!s || s->parent || transformPassesOver(s) || !doc->ContainsShape(s))
            continue;
        originals.append(s);
        sources.emplace_back(s->Clone());
    }
    if (originals.isEmpty())
        return;
    sourceBox = shapeListBounds(originals);
    document = doc;
}

ControlPointMapTool::~ControlPointMapTool()
{
    endSession(true);
}

void ControlPointMapTool::startNet(const QList<Point2>& initial)
{
    initialPoints = initial;
    controls = initial;
    // Outlines are built now, outside any drag, so texts keep their welding
    // in every later mapping.
    if (inSession())
        qDeleteAll(mapShapes(sourceList(), controls, false));
}

QList<Shape*> ControlPointMapTool::sourceList() const
{
    QList<Shape*> out;
    for (const auto& s : sources)
        out.append(s.get());
    return out;
}

// ---- the session and the history --------------------------------------------

bool ControlPointMapTool::ownStepOnTop() const
{
    const UndoNode* top = canvas.project().undo().newestUndo();
    return top && top->typeId() == stepType;
}

bool ControlPointMapTool::ownStepToRedo() const
{
    const UndoNode* top = canvas.project().undo().newestRedo();
    return top && top->typeId() == stepType;
}

bool ControlPointMapTool::allowsUndo() const
{
    return !inSession() || (grabbed < 0 && ownStepOnTop());
}

bool ControlPointMapTool::allowsRedo() const
{
    return !inSession() || (grabbed < 0 && ownStepToRedo());
}

bool ControlPointMapTool::handleUndo()
{
    if (!inSession() || !allowsUndo())
        return false;
    canvas.project().undo().undo();
    return true;
}

bool ControlPointMapTool::handleRedo()
{
    if (!inSession() || !allowsRedo())
        return false;
    canvas.project().undo().redo();
    return true;
}

void ControlPointMapTool::setControlPoints(const QList<Point2>& points)
{
    if (points.size() == initialPoints.size())
        controls = points;
}

void ControlPointMapTool::applyControlPoints()
{
    if (!inSession())
        return;
    dropPending();
    if (controls != initialPoints) {
        const QList<Shape*> mapped = mapShapes(sourceList(), controls, true);
        QList<Shape*> replaced;
        QList<Shape*> replacements;
        for (qsizetype i = 0; i < mapped.size(); ++i) {
            if (mapped[i]) {
                replaced.append(originals[i]);
                replacements.append(mapped[i]);
            }
        }
        if (!replacements.isEmpty()) {
            auto* change = new UndoGroup;
            change->setName(changeName);
            // Announced on both sides of the exchange, so the window reads
            // the shapes as they are after it in either direction.
            change->addNewest(new UndoShapeLEEvents);
            change->addNewest(new UndoReplaceShapes(document, replaced, replacements, changeName));
            change->addNewest(new UndoShapeLEEvents);
            pending = change;
        }
    }
    canvas.forgetShapes();
    canvas.update();
}

void ControlPointMapTool::dropPending()
{
    if (!pending)
        return;
    UndoNode* change = pending;
    pending = nullptr;
    // A document closed under the tool took the mapped shapes with it.
    if (canvas.document() == document)
        change->undo();
    delete change;
    canvas.forgetShapes();
}

void ControlPointMapTool::endSession(bool accept)
{
    if (!inSession())
        return;
    if (grabbed >= 0)
        cancel();
    const bool keep = accept && ownStepOnTop() && canvas.document() == document;
    UndoHistory& history = canvas.project().undo();
    while (history.removeTopOfType(stepType)) {
    }
    if (keep && pending) {
        UndoNode* change = pending;
        pending = nullptr;
        history.push(change);
    } else {
        dropPending();
    }
    document = nullptr;
    originals.clear();
    sources.clear();
    canvas.update();
}

// ---- dragging -----------------------------------------------------------------

int ControlPointMapTool::pointAt(const QPointF& widgetPoint) const
{
    if (!inSession())
        return -1;
    // The last drawn point is on top.
    for (qsizetype i = controls.size() - 1; i >= 0; --i) {
        const QPointF at = canvas.mapToWidget(controls[i]);
        if (QLineF(at, widgetPoint).length() <= SelectionHandles::HitRadius)
            return int(i);
    }
    return -1;
}

void ControlPointMapTool::mousePress(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || grabbed >= 0)
        return;
    grabbed = pointAt(m.widget);
    if (grabbed < 0)
        return;
    dragStart = controls;
    grabOffset = controls[grabbed] - m.point();
    appStartupRecord().interactiveDragActive = true;
}

void ControlPointMapTool::mouseMove(const CanvasMouse& m)
{
    if (grabbed < 0)
        return;
    controls[grabbed] = canvas.snapPoint(m.point() + grabOffset, m.modifiers);
    refreshPreview();
}

void ControlPointMapTool::refreshPreview()
{
    preview.clear();
    for (Shape* s : mapShapes(sourceList(), controls, false))
        if (s)
            preview.emplace_back(s);
}

void ControlPointMapTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || grabbed < 0)
        return;
    const QList<Point2> before = dragStart;
    const QList<Point2> after = controls;
    endDrag();
    if (after == before)
        return;
    // The step applies the points itself, outside the drag, at full quality.
    controls = before;
    canvas.project().undo().push(makeStep(before, after));
}

void ControlPointMapTool::endDrag()
{
    grabbed = -1;
    preview.clear();
    if (existingAppStartupRecord())
        appStartupRecord().interactiveDragActive = false;
}

void ControlPointMapTool::cancel()
{
    if (grabbed < 0)
        return;
    controls = dragStart;
    endDrag();
    canvas.update();
}

bool ControlPointMapTool::keyPress(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (grabbed >= 0) {
            cancel();
            return true;
        }
        // Without a drag Esc drops the whole session; the canvas then
        // returns to the selection tool.
        endSession(false);
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (grabbed >= 0 || !inSession())
            return false;
        endSession(true);
        finished();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Nudges would move the shapes the session swaps; they wait until it ends.
        return inSession();
    default:
        return false;
    }
}

// ---- drawing ------------------------------------------------------------------

void ControlPointMapTool::paint(QPainter& painter)
{
    if (!inSession())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!preview.empty()) {
        QPainterPath outlines;
        for (const auto& s : preview)
            appendOutline(outlines, *s);
        painter.setPen(QPen(QColor(0, 160, 0), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(canvas.viewTransform().map(outlines));
    }
    QList<QPointF> at;
    for (const Point2& p : controls)
        at.append(canvas.mapToWidget(p));
    painter.setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
    for (const auto& [a, b] : netLines())
        painter.drawLine(at[a], at[b]);
    painter.setPen(QPen(QColor(0, 90, 180), 1));
    for (qsizetype i = 0; i < at.size(); ++i) {
        painter.setBrush(i == grabbed ? QColor(0, 120, 215) : QColor(Qt::white));
        painter.drawRect(QRectF(at[i] - QPointF(PointHalfSize, PointHalfSize),
                                QSizeF(2 * PointHalfSize, 2 * PointHalfSize)));
    }
    painter.restore();
}

QCursor ControlPointMapTool::cursorAt(const QPointF& widgetPoint) const
{
    return pointAt(widgetPoint) >= 0 || grabbed >= 0 ? Qt::SizeAllCursor : Qt::ArrowCursor;
}
