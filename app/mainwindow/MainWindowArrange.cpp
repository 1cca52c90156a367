// The arrange commands: align, distribute, move together, make same size,
// flip, quarter turns, group and ungroup, mirror across a line, reverse,
// break apart, and the tool bar menus that gather them. Each works on the
// selection and records one undo entry.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "arrange/ArrangeAlgorithms.h"
#include "arrange/ArraySelection.h"
#include "arrange/ArrangeSelection.h"

#include "base/RenderPreferences.h"
#include "document/ProjectDocument.h"
#include "geometry/CubicBezier.h"
#include "shapes/ArrayShape.h"
#include "shapes/Shape.h"
#include "shapes/ShapeList.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoEditArray.h"
#include "undo/UndoGroupShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"
#include "undo/UndoMirrorShapes.h"
#include "undo/UndoReversePath.h"
#include "undo/UndoRotateShapes.h"
#include "undo/UndoScaleShapes.h"
#include "undo/UndoUngroupShapes.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

#include <cmath>
#include <numbers>

namespace {

// On a machine that mirrors an axis, the user's left (top) is the document's maximum X (minimum Y).
AlignEdge leftEdge() { return deviceMirrorX() ? AlignEdge::Maximum : AlignEdge::Minimum; }
AlignEdge rightEdge() { return deviceMirrorX() ? AlignEdge::Minimum : AlignEdge::Maximum; }
AlignEdge topEdge() { return deviceMirrorY() ? AlignEdge::Minimum : AlignEdge::Maximum; }
AlignEdge bottomEdge() { return deviceMirrorY() ? AlignEdge::Maximum : AlignEdge::Minimum; }

bool shiftHeld()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

Point2 centreOf(const Rect2& r)
{
    return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
}

} // namespace

QList<Shape*> MainWindow::selectedShapes() const
{
    return selection().list.shapes;
}

void MainWindow::on_actionAlign_Left_triggered()
{
    alignHorizontal(selectedShapes(), leftEdge(), QStringLiteral("lefts"));
}

void MainWindow::on_actionAlign_Right_triggered()
{
    alignHorizontal(selectedShapes(), rightEdge(), QStringLiteral("rights"));
}

void MainWindow::on_actionAlign_Vertical_Centers_triggered()
{
    alignHorizontal(selectedShapes(), AlignEdge::Centre, QStringLiteral("vertical centers"));
}

void MainWindow::on_actionAlign_Top_triggered()
{
    alignVertical(selectedShapes(), topEdge(), QStringLiteral("tops"));
}

void MainWindow::on_actionAlign_Bottom_triggered()
{
    alignVertical(selectedShapes(), bottomEdge(), QStringLiteral("bottoms"));
}

void MainWindow::on_actionAlign_Horizontal_Centers_triggered()
{
    alignVertical(selectedShapes(), AlignEdge::Centre, QStringLiteral("horizontal centers"));
}

void MainWindow::on_actionAlign_Centers_triggered()
{
    alignCenters(selectedShapes());
}

void MainWindow::on_actionDistribute_Horizontal_Centered_triggered()
{
    distributeShapes(DistributeMode::Centred, selectedShapes(), ArrangeAxis::X);
}

void MainWindow::on_actionDistribute_Horizontal_Spaced_triggered()
{
    distributeShapes(DistributeMode::Spaced, selectedShapes(), ArrangeAxis::X);
}

void MainWindow::on_actionDistribute_Vertical_Centered_triggered()
{
    distributeShapes(DistributeMode::Centred, selectedShapes(), ArrangeAxis::Y);
}

void MainWindow::on_actionDistribute_Vertical_Spaced_triggered()
{
    distributeShapes(DistributeMode::Spaced, selectedShapes(), ArrangeAxis::Y);
}

void MainWindow::on_actionMove_H_Together_triggered()
{
    moveTogether(selectedShapes(), ArrangeAxis::X);
}

void MainWindow::on_actionMove_V_Together_triggered()
{
    moveTogether(selectedShapes(), ArrangeAxis::Y);
}

void MainWindow::on_actionMake_same_width_triggered()
{
    makeSameWidth(selectedShapes(), shiftHeld());
}

void MainWindow::on_actionMake_same_height_triggered()
{
    makeSameHeight(selectedShapes(), shiftHeld());
}

void MainWindow::flipSelection(const Point2& scale)
{
    const QList<Shape*> shapes = collectUnlockedShapes(selectedShapes());
    if (shapes.isEmpty())
        return;
    // Locked shapes stay, but the pivot is the middle of everything selected.
    undoHistory().push(new UndoScaleShapes(shapes, scale, centreOf(shapeListBounds(selectedShapes()))));
}

void MainWindow::on_actionFlip_Horizontal_triggered() { flipSelection({-1.0f, 1.0f}); }
void MainWindow::on_actionFlip_Vertical_triggered() { flipSelection({1.0f, -1.0f}); }

void MainWindow::rotateSelection(float angle)
{
    const QList<Shape*> shapes = collectUnlockedShapes(selectedShapes());
    if (shapes.isEmpty())
        return;
    // One mirrored axis turns the user's clockwise into the document's counter-clockwise.
    if (deviceMirrorX() != deviceMirrorY())
        angle = -angle;
    undoHistory().push(new UndoRotateShapes(shapes, angle, centreOf(shapeListBounds(selectedShapes()))));
}

void MainWindow::on_actionRotate_90_Clockwise_triggered() { rotateSelection(std::numbers::pi_v<float> / 2.0f); }
void MainWindow::on_actionRotate_90_Counter_Clockwise_triggered() { rotateSelection(-std::numbers::pi_v<float> / 2.0f); }

void MainWindow::on_actionGroup_triggered()
{
    ProjectDocument* document = currentDocument();
    const QList<Shape*> shapes = collectUnlockedShapes(selectedShapes());
    if (!document || shapes.size() < 2)
        return;
    undoHistory().push(new UndoGroupShapes(document, shapes));
}

void MainWindow::on_actionUngroup_triggered()
{
    ProjectDocument* document = currentDocument();
    QList<Shape*> groups;
    for (Shape* shape : collectUnlockedShapes(selectedShapes()))
        if (shape->GetType() == ShapeKind::Group)
            groups.append(shape);
    if (!document || groups.isEmpty())
        return;
    undoHistory().push(new UndoUngroupShapes(document, groups, true));
}

void MainWindow::popUpActions(const QList<QAction*>& actions)
{
    QMenu menu(this);
    for (QAction* action : actions) {
        if (action)
            menu.addAction(action);
        else
            menu.addSeparator();
    }
    menu.exec(QCursor::pos());
}

void MainWindow::on_actionAlign_Vertically_triggered()
{
    popUpActions({ui->actionAlign_Left, ui->actionAlign_Vertical_Centers, ui->actionAlign_Right});
}

void MainWindow::on_actionAlign_Horizontally_triggered()
{
    popUpActions({ui->actionAlign_Top, ui->actionAlign_Horizontal_Centers, ui->actionAlign_Bottom});
}

void MainWindow::on_actionDistribute_Horizontally_triggered()
{
    popUpActions({ui->actionDistribute_Horizontal_Spaced, ui->actionDistribute_Horizontal_Centered});
}

void MainWindow::on_actionDistribute_Vertically_triggered()
{
    popUpActions({ui->actionDistribute_Vertical_Spaced, ui->actionDistribute_Vertical_Centered});
}

namespace {

// How far a curve may bend away from its chord and still serve as a mirror line.
constexpr float mirrorLineTolerance = 0.25f;

// The reflection across the line through a and b.
XForm reflectionAcross(const Point2& a, const Point2& b)
{
    const float angle = 2.0f * std::atan2(b.y - a.y, b.x - a.x);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return XForm(c, s, s, -c, a.x - (a.x * c + a.y * s), a.y - (a.x * s - a.y * c));
}

// The end points of a one-segment path in document coordinates, when it is straight enough to mirror across.
bool mirrorLineOf(Shape* shape, Point2& a, Point2& b)
{
    if (shape->GetType() != ShapeKind::Path)
        return false;
    auto* path = static_cast<PathShape*>(shape);
    if (path->prims.size() != 1)
        return false;
    const PathPrim prim = path->prims.at(0);
    const PathVert start = path->verts.at(prim.p0);
    const PathVert end = path->verts.at(prim.p1);
    const XForm& m = path->transform;
    a = m.map(start.pos());
    b = m.map(end.pos());
    if (!prim.isBezier())
        return true;
    for (const float t : {0.25f, 0.5f, 0.75f}) {
        const Point2 p = bezierPoint(a, m.map(start.c0()), m.map(end.c1()), b, t);
        if (pointLineDistance(p, a, b) > mirrorLineTolerance)
            return false;
    }
    return true;
}

} // namespace

void MainWindow::on_actionMirror_Across_Line_triggered()
{
    ProjectDocument* document = currentDocument();
    QList<Shape*> shapes = collectArrangeShapes(selectedShapes(), false, true);
    if (!document || shapes.isEmpty())
        return;
    Point2 a;
    Point2 b;
    if (!mirrorLineOf(shapes.takeLast(), a, b))
        return;
    undoHistory().push(new UndoMirrorShapes(document, shapes, reflectionAcross(a, b)));
}

void MainWindow::on_actionReverse_Shape_Direction_triggered()
{
    UndoHistory& history = undoHistory();
    history.beginGroup();
    for (Shape* shape : selectedShapes())
        if (shape->GetType() == ShapeKind::Path)
            history.push(new UndoReversePath(static_cast<PathShape*>(shape)));
    history.endGroup();
}

// One new path of the shape's base state per primitive of its outline.
QList<Shape*> MainWindow::breakIntoSegments(Shape* shape)
{
    QList<Shape*> pieces;
    const PathShape* outline = shape->GetPath();
    if (!outline || outline->prims.size() == 1)
        return pieces;
    for (qsizetype i = 0; i < outline->prims.size(); ++i) {
        const PathPrim prim = outline->prims.at(i);
        auto* piece = new PathShape;
        piece->CopyBase(*shape);
        piece->verts.append(outline->verts.at(prim.p0));
        piece->verts.append(outline->verts.at(prim.p1));
        piece->prims.append(PathPrim(prim.type, 0, 1));
        pieces.append(piece);
    }
    return pieces;
}

void MainWindow::on_actionBreak_apart_triggered()
{
    ProjectDocument* document = currentDocument();
    if (!document)
        return;
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(QStringLiteral("Break apart"));
    QList<Shape*> broken;
    QList<Shape*> pieces;
    for (Shape* shape : collectUnlockedShapes(selectedShapes())) {
        const QList<Shape*> segments = breakIntoSegments(shape);
        if (segments.isEmpty())
            continue;
        history.push(new UndoAddNewShapes(document, segments, shape->arrayUser, true));
        broken.append(shape);
        pieces.append(segments);
    }
    history.push(new UndoDeleteShapes(document, broken, false));
    history.push(new UndoChangeSelection(pieces));
    history.endGroup();
}

void MainWindow::on_actionFlatten_Array_triggered()
{
    ProjectDocument* document = currentDocument();
    const ArraySelection arrays = classifyArraySelection(selectedShapes());
    if (!document || !arrays.array)
        return;
    ArrayShape* array = arrays.array;
    // Real copies of every cell but the sources' own, made before the array goes.
    const QList<Shape*> copies = array->MakeCopies();
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Flatten Array"));
    // The sources leave the array and stay where they are; the empty array leaves the document.
    history.push(new UndoEditArray(document, array, array->sources, true));
    if (!copies.isEmpty())
        history.push(new UndoImportShape(document, copies, tr("Flatten Array"), false, nullptr));
    history.endGroup();
}
