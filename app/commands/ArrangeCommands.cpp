// The arrange commands: draw order, align, distribute, move together, same
// size, flips, quarter turns, group and ungroup, mirror across a line,
// reverse, break apart, the array edits and Flatten Array, docking, the Align
// Tools Helper, Copy Along Path, and the tool bar menus that gather them. Each works on the selection and records one undo entry.
#include "commands/Commands.h"

#include "arrange/ArrangeAlgorithms.h"
#include "arrange/ArrangeSelection.h"
#include "arrange/ArraySelection.h"
#include "canvas/SelectionSummary.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "files/AutosaveKeeper.h"

#include "prefs/Preferences.h"
#include "shapedialogs/AlignToolsHelper.h"
#include "shapedialogs/CopyAlongPathDialog.h"

#include "base/RenderPreferences.h"
#include "document/ProjectDocument.h"
#include "geometry/CubicBezier.h"
#include "shapes/ArrayShape.h"
#include "shapes/Shape.h"
#include "shapes/ShapeList.h"
#include "shapes/path/PathShape.h"
#include "undo/DockShapesCommand.h"
#include "undo/QuickNestCommand.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoChangeDrawOrder.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoDuplicateArray.h"
#include "undo/UndoEditArray.h"
#include "undo/UndoGroupShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"
#include "undo/UndoMirrorShapes.h"
#include "undo/UndoReversePath.h"
#include "undo/UndoRotateShapes.h"
#include "undo/UndoScaleShapes.h"
#include "undo/UndoSelection.h"
#include "undo/UndoUngroupShapes.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QSet>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace {

using C = const AppContext&;

// Shapes of several virtual arrays, or array sources beside other shapes,
// cannot form one group.
bool groupable(C c)
{
    const SelectionSummary& s = selectionSummary(c);
    const QList<Shape*>& shapes = c.selection().list.shapes;
    QSet<const void*> arrays;
    bool everyOneASource = !shapes.isEmpty();
    for (const Shape* shape : shapes) {
        if (shape->arrayUser)
            arrays.insert(shape->arrayUser);
        else
            everyOneASource = false;
    }
    const bool allInOne = everyOneASource && arrays.size() == 1;
    return s.severalSelected && s.editableCount >= 2 && (allInOne || arrays.isEmpty()) && toolAllowsCommands(c);
}

// One step forward or back in the drawing order, or to the end; locked
// shapes keep their place.
template <bool Forward, bool ToEnd>
void changeDrawOrder(AppContext& context)
{
    ProjectDocument* document = context.document();
    const QList<Shape*> shapes = collectUnlockedShapes(context.selection().list.shapes);
    if (!document || shapes.isEmpty())
        return;
    context.undo().push(new UndoChangeDrawOrder(document, shapes, Forward, ToEnd));
}

// The direction on the screen as the document sees it: a mirrored axis swaps
// its two directions.
DockDirection unmirrored(C context, DockDirection direction)
{
    const Preferences* prefs = context.preferences();
    const bool mirrorX = prefs && prefs->mirrorX();
    const bool mirrorY = prefs && prefs->mirrorY();
    switch (direction) {
    case DockDirection::Right:
        return mirrorX ? DockDirection::Left : direction;
    case DockDirection::Left:
        return mirrorX ? DockDirection::Right : direction;
    case DockDirection::Up:
        return mirrorY ? DockDirection::Down : direction;
    case DockDirection::Down:
        return mirrorY ? DockDirection::Up : direction;
    }
    return direction;
}

// Docks the selection, a direction on the screen, while the canvas tool
// lets commands change the shapes.
template <DockDirection Direction>
void dockSelection(AppContext& context)
{
    ProjectDocument* document = context.document();
    const QList<Shape*> shapes = context.selection().selectedShapes();
    if (document && toolAllowsCommands(context) && !shapes.isEmpty())
        dockShapes(shapes, unmirrored(context, Direction), document);
}

void quickNestSelection(AppContext& context)
{
    ProjectDocument* document = context.document();
    const QList<Shape*> shapes = context.selection().selectedShapes();
    if (document && toolAllowsCommands(context) && !shapes.isEmpty())
        quickNest(shapes, document);
}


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

QList<Shape*> selected(AppContext& context)
{
    return context.selection().list.shapes;
}

void alignLeft(AppContext& c) { alignHorizontal(c.undo(), selected(c), leftEdge(), QStringLiteral("lefts")); }
void alignRight(AppContext& c) { alignHorizontal(c.undo(), selected(c), rightEdge(), QStringLiteral("rights")); }
void alignVerticalCentres(AppContext& c)
{
    alignHorizontal(c.undo(), selected(c), AlignEdge::Centre, QStringLiteral("vertical centers"));
}
void alignTop(AppContext& c) { alignVertical(c.undo(), selected(c), topEdge(), QStringLiteral("tops")); }
void alignBottom(AppContext& c) { alignVertical(c.undo(), selected(c), bottomEdge(), QStringLiteral("bottoms")); }
void alignHorizontalCentres(AppContext& c)
{
    alignVertical(c.undo(), selected(c), AlignEdge::Centre, QStringLiteral("horizontal centers"));
}
void alignCentres(AppContext& c) { alignCenters(c.undo(), selected(c)); }

void runAlignment(AppContext& c, AlignToolsHelper::Alignment alignment)
{
    using A = AlignToolsHelper::Alignment;
    switch (alignment) {
    case A::Left: alignLeft(c); break;
    case A::Right: alignRight(c); break;
    case A::Top: alignTop(c); break;
    case A::Bottom: alignBottom(c); break;
    case A::Centres: alignCentres(c); break;
    case A::VerticalCentres: alignVerticalCentres(c); break;
    case A::HorizontalCentres: alignHorizontalCentres(c); break;
    case A::None: break;
    }
}

void alignmentTools(AppContext& c)
{
    const AutosavePause noAutosave(c.autosave());
    AlignToolsHelper dialog(
        c.undo(), [&c](AlignToolsHelper::Alignment alignment) { runAlignment(c, alignment); }, c.dialogParent());
    dialog.exec();
}

template <DistributeMode Mode, ArrangeAxis Axis>
void distribute(AppContext& c)
{
    distributeShapes(c.undo(), Mode, selected(c), Axis);
}

template <ArrangeAxis Axis>
void together(AppContext& c)
{
    moveTogether(c.undo(), selected(c), Axis);
}

void sameWidth(AppContext& c) { makeSameWidth(c.undo(), selected(c), shiftHeld()); }
void sameHeight(AppContext& c) { makeSameHeight(c.undo(), selected(c), shiftHeld()); }

void flipSelection(AppContext& context, const Point2& scale)
{
    const QList<Shape*> shapes = collectUnlockedShapes(selected(context));
    if (shapes.isEmpty())
        return;
    // Locked shapes stay, but the pivot is the middle of everything selected.
    context.undo().push(new UndoScaleShapes(shapes, scale, centreOf(shapeListBounds(selected(context)))));
}

void flipHorizontal(AppContext& c) { flipSelection(c, {-1.0f, 1.0f}); }
void flipVertical(AppContext& c) { flipSelection(c, {1.0f, -1.0f}); }

// Turns the unlocked selection about the middle of the whole selection
// (radians, positive clockwise as the user sees the machine).
void rotateSelection(AppContext& context, float angle)
{
    const QList<Shape*> shapes = collectUnlockedShapes(selected(context));
    if (shapes.isEmpty())
        return;
    // One mirrored axis turns the user's clockwise into the document's counter-clockwise.
    if (deviceMirrorX() != deviceMirrorY())
        angle = -angle;
    context.undo().push(new UndoRotateShapes(shapes, angle, centreOf(shapeListBounds(selected(context)))));
}

void rotateClockwise(AppContext& c) { rotateSelection(c, std::numbers::pi_v<float> / 2.0f); }
void rotateCounterClockwise(AppContext& c) { rotateSelection(c, -std::numbers::pi_v<float> / 2.0f); }

void groupSelection(AppContext& context)
{
    ProjectDocument* document = context.document();
    const QList<Shape*> shapes = collectUnlockedShapes(selected(context));
    if (!document || shapes.size() < 2)
        return;
    context.undo().push(new UndoGroupShapes(document, shapes));
}

void ungroupSelection(AppContext& context)
{
    ProjectDocument* document = context.document();
    QList<Shape*> groups;
    for (Shape* shape : collectUnlockedShapes(selected(context)))
        if (shape->GetType() == ShapeKind::Group)
            groups.append(shape);
    if (!document || groups.isEmpty())
        return;
    context.undo().push(new UndoUngroupShapes(document, groups, true));
}

// Shows the window's actions of these names as a menu at the mouse cursor.
void popUpActions(AppContext& context, std::initializer_list<const char*> names)
{
    QWidget* window = context.dialogParent();
    QMenu menu(window);
    for (const char* name : names)
        if (QAction* action = window ? window->findChild<QAction*>(QLatin1String(name)) : nullptr)
            menu.addAction(action);
    menu.exec(QCursor::pos());
}

void alignVerticallyMenu(AppContext& c)
{
    popUpActions(c, {"actionAlign_Left", "actionAlign_Vertical_Centers", "actionAlign_Right"});
}

void alignHorizontallyMenu(AppContext& c)
{
    popUpActions(c, {"actionAlign_Top", "actionAlign_Horizontal_Centers", "actionAlign_Bottom"});
}

void distributeHorizontallyMenu(AppContext& c)
{
    popUpActions(c, {"actionDistribute_Horizontal_Spaced", "actionDistribute_Horizontal_Centered"});
}

void distributeVerticallyMenu(AppContext& c)
{
    popUpActions(c, {"actionDistribute_Vertical_Spaced", "actionDistribute_Vertical_Centered"});
}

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

void mirrorAcrossLine(AppContext& context)
{
    ProjectDocument* document = context.document();
    QList<Shape*> shapes = collectArrangeShapes(selected(context), false, true);
    if (!document || shapes.isEmpty())
        return;
    Point2 a;
    Point2 b;
    if (!mirrorLineOf(shapes.takeLast(), a, b))
        return;
    context.undo().push(new UndoMirrorShapes(document, shapes, reflectionAcross(a, b)));
}

void reverseDirection(AppContext& context)
{
    UndoHistory& history = context.undo();
    history.beginGroup();
    for (Shape* shape : selected(context))
        if (shape->GetType() == ShapeKind::Path)
            history.push(new UndoReversePath(static_cast<PathShape*>(shape)));
    history.endGroup();
}

// One new path of the shape's base state per primitive of its outline.
QList<Shape*> breakIntoSegments(Shape* shape)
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

void breakApart(AppContext& context)
{
    ProjectDocument* document = context.document();
    if (!document)
        return;
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(QStringLiteral("Break apart"));
    QList<Shape*> broken;
    QList<Shape*> pieces;
    for (Shape* shape : collectUnlockedShapes(selected(context))) {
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

// The selected virtual array becomes real copies beside its sources.
void flattenArray(AppContext& context)
{
    ProjectDocument* document = context.document();
    const ArraySelection arrays = classifyArraySelection(selected(context));
    if (!document || !arrays.array)
        return;
    ArrayShape* array = arrays.array;
    // Real copies of every cell but the sources' own, made before the array goes.
    const QList<Shape*> copies = array->MakeCopies();
    UndoHistory& history = context.undo();
    history.beginGroup();
    const QString name = QCoreApplication::translate("MainWindow", "Flatten Array");
    history.setGroupName(name);
    // The sources leave the array and stay where they are; the empty array leaves the document.
    history.push(new UndoEditArray(document, array, array->sources, true));
    if (!copies.isEmpty())
        history.push(new UndoImportShape(document, copies, name, false, nullptr));
    history.endGroup();
}

// Copies of the first selected shape along the outline of the last, shown
// by the dialog as they change; the accepted copies become one step.
void copyAlongPath(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    const QList<Shape*> shapes = context.selection().list.shapes;
    if (!document || shapes.isEmpty() || !shapes.last()->GetPath())
        return; // a group has no outline to copy along
    Shape* source = shapes.first();
    const AutosavePause noAutosave(context.autosave());
    CopyAlongPathDialog dialog(context, source, shapes.last(), context.dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<Shape*> copies = dialog.takeCopies();
    if (copies.isEmpty())
        return;
    UndoHistory& history = context.undo();
    history.push(new UndoImportShape(
        document, copies, QCoreApplication::translate("MainWindow", "Copy along path", "undo name for 'Copy along path'"),
        false, nullptr));
    if (dialog.selectsResults())
        history.appendToLast(new UndoChangeSelection(QList<Shape*>{source} + copies));
}

// The selection's members join or leave its virtual array, or the array is
// duplicated; each only for the selection it applies to.
enum class ArrayEdit : int { Add, Remove, Duplicate };

template <ArrayEdit edit>
void editArray(AppContext& context)
{
    ProjectDocument* document = context.document();
    const ArraySelection arrays = classifyArraySelection(context.selection().list.shapes);
    if (!document || !arrays.array)
        return;
    if (edit == ArrayEdit::Add && arrays.mixed)
        context.undo().push(new UndoEditArray(document, arrays.array, arrays.shapes, false));
    else if (edit == ArrayEdit::Remove && arrays.onlyArray)
        context.undo().push(new UndoEditArray(document, arrays.array, arrays.shapes, true));
    else if (edit == ArrayEdit::Duplicate && arrays.onlyArray)
        context.undo().push(new UndoDuplicateArray(document, arrays.array));
}

// Every source of the selected array leaves it.
void exitArray(AppContext& context)
{
    ProjectDocument* document = context.document();
    const ArraySelection arrays = classifyArraySelection(context.selection().list.shapes);
    if (document && arrays.array)
        context.undo().push(new UndoEditArray(document, arrays.array, arrays.array->sources, true));
}

} // namespace

QList<CommandRow> arrangeCommands()
{
    return {
        {"actionPush_backward_in_draw_order", changeDrawOrder<false, false>, anySelectedAndToolAllows},
        {"actionPush_forward_in_draw_order", changeDrawOrder<true, false>, anySelectedAndToolAllows},
        {"actionPush_to_front", changeDrawOrder<true, true>, anySelectedAndToolAllows},
        {"actionPush_to_back", changeDrawOrder<false, true>, anySelectedAndToolAllows},
        {"actionFlip_Horizontal", flipHorizontal, movableSelection, "FlipMirror"},
        {"actionFlip_Vertical", flipVertical, movableSelection, "FlipMirror"},
        {"actionMirror_Across_Line", mirrorAcrossLine,
         [](C c) {
             const SelectionSummary& s = selectionSummary(c);
             return s.severalSelected && (s.lastIsStraightLine || s.lastIsFlatCurve) && toolAllowsCommands(c);
         },
         "FlipMirror"},
        {"actionRotate_90_Clockwise", rotateClockwise, movableSelection},
        {"actionRotate_90_Counter_Clockwise", rotateCounterClockwise, movableSelection},
        {"actionDock_Left", dockSelection<DockDirection::Left>, movableSelection, "DockObjects"},
        {"actionDock_Right", dockSelection<DockDirection::Right>, movableSelection, "DockObjects"},
        {"actionDock_Up", dockSelection<DockDirection::Up>, movableSelection, "DockObjects"},
        {"actionDock_Down", dockSelection<DockDirection::Down>, movableSelection, "DockObjects"},
        {"actionDock_QuickNest", quickNestSelection, movableSelection},
        {"actionAlign_Centers", alignCentres, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Left", alignLeft, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Right", alignRight, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Top", alignTop, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Bottom", alignBottom, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Horizontal_Centers", alignHorizontalCentres, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Vertical_Centers", alignVerticalCentres, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Vertically", alignVerticallyMenu, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlignment_Tools", alignmentTools, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Horizontally", alignHorizontallyMenu, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionMove_H_Together", together<ArrangeAxis::X>, severalMovableSelected},
        {"actionMove_V_Together", together<ArrangeAxis::Y>, severalMovableSelected},
        {"actionMake_same_width", sameWidth, severalMovableSelected, "MakeSameSize"},
        {"actionMake_same_height", sameHeight, severalMovableSelected, "MakeSameSize"},
        {"actionDistribute_Horizontally", distributeHorizontallyMenu, moreThanTwoSelected, "Distribute"},
        {"actionDistribute_Vertically", distributeVerticallyMenu, moreThanTwoSelected, "Distribute"},
        {"actionDistribute_Horizontal_Centered", distribute<DistributeMode::Centred, ArrangeAxis::X>,
         moreThanTwoSelected, "Distribute"},
        {"actionDistribute_Horizontal_Spaced", distribute<DistributeMode::Spaced, ArrangeAxis::X>, moreThanTwoSelected,
         "Distribute"},
        {"actionDistribute_Vertical_Centered", distribute<DistributeMode::Centred, ArrangeAxis::Y>, moreThanTwoSelected,
         "Distribute"},
        {"actionDistribute_Vertical_Spaced", distribute<DistributeMode::Spaced, ArrangeAxis::Y>, moreThanTwoSelected,
         "Distribute"},
        {"actionGroup", groupSelection, groupable, "GroupUngroup"},
        {"actionUngroup", ungroupSelection,
         [](C c) { return selectionSummary(c).anyUnlockedGroup && toolAllowsCommands(c); }, "GroupUngroup"},
        {"actionBreak_apart", breakApart,
         [](C c) {
             const SelectionSummary& s = selectionSummary(c);
             return s.noGroupOrBitmap && s.editableCount > 0 && toolAllowsCommands(c);
         }},
        {"actionFlatten_Array", flattenArray},
        {"actionCopy_Along_Path", copyAlongPath,
         [](C c) { return selectionSummary(c).lastHasOutline && toolAllowsCommands(c); }},
        {"actionAdd_To_Array", editArray<ArrayEdit::Add>},
        {"actionRemove_From_Array", editArray<ArrayEdit::Remove>},
        {"actionDuplicate_Array", editArray<ArrayEdit::Duplicate>},
        {"actionExit_Array", exitArray},
        {"actionReverse_Shape_Direction", reverseDirection,
         [](C c) {
             const SelectionSummary& s = selectionSummary(c);
             return s.hasSelection && !s.anyUnlockedGroup && !s.anyUnlockedOther && !s.anyBitmap;
         }},
    };
}
