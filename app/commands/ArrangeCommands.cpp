// The arrange commands: draw order, align, distribute, same size, flips,
// quarter turns, group and ungroup, break apart, and docking.
#include "commands/Commands.h"

#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "arrange/ArrangeSelection.h"
#include "canvas/SelectionSummary.h"

#include "prefs/Preferences.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "undo/DockShapesCommand.h"
#include "undo/QuickNestCommand.h"
#include "undo/UndoChangeDrawOrder.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <QSet>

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
DockDirection unmirrored(DockDirection direction)
{
    const Preferences* prefs = globalPreferences();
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
        dockShapes(shapes, unmirrored(Direction), document);
}

void quickNestSelection(AppContext& context)
{
    ProjectDocument* document = context.document();
    const QList<Shape*> shapes = context.selection().selectedShapes();
    if (document && toolAllowsCommands(context) && !shapes.isEmpty())
        quickNest(shapes, document);
}

} // namespace

QList<CommandRow> arrangeCommands()
{
    return {
        {"actionPush_backward_in_draw_order", changeDrawOrder<false, false>, anySelectedAndToolAllows},
        {"actionPush_forward_in_draw_order", changeDrawOrder<true, false>, anySelectedAndToolAllows},
        {"actionPush_to_front", changeDrawOrder<true, true>, anySelectedAndToolAllows},
        {"actionPush_to_back", changeDrawOrder<false, true>, anySelectedAndToolAllows},
        {"actionFlip_Horizontal", nullptr, movableSelection, "FlipMirror"},
        {"actionFlip_Vertical", nullptr, movableSelection, "FlipMirror"},
        {"actionMirror_Across_Line", nullptr,
         [](C c) {
             const SelectionSummary& s = selectionSummary(c);
             return s.severalSelected && (s.lastIsStraightLine || s.lastIsFlatCurve) && toolAllowsCommands(c);
         },
         "FlipMirror"},
        {"actionRotate_90_Clockwise", nullptr, movableSelection},
        {"actionRotate_90_Counter_Clockwise", nullptr, movableSelection},
        {"actionDock_Left", dockSelection<DockDirection::Left>, movableSelection, "DockObjects"},
        {"actionDock_Right", dockSelection<DockDirection::Right>, movableSelection, "DockObjects"},
        {"actionDock_Up", dockSelection<DockDirection::Up>, movableSelection, "DockObjects"},
        {"actionDock_Down", dockSelection<DockDirection::Down>, movableSelection, "DockObjects"},
        {"actionDock_QuickNest", quickNestSelection, movableSelection},
        {"actionAlign_Centers", nullptr, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Left", nullptr, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Right", nullptr, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Top", nullptr, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Bottom", nullptr, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Horizontal_Centers", nullptr, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Vertical_Centers", nullptr, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Vertically", nullptr, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionAlign_Horizontally", nullptr, severalSelectedAndToolAllows, "AlignObjects"},
        {"actionMove_H_Together", nullptr, severalMovableSelected},
        {"actionMove_V_Together", nullptr, severalMovableSelected},
        {"actionMake_same_width", nullptr, severalMovableSelected, "MakeSameSize"},
        {"actionMake_same_height", nullptr, severalMovableSelected, "MakeSameSize"},
        {"actionDistribute_Horizontally", nullptr, moreThanTwoSelected, "Distribute"},
        {"actionDistribute_Vertically", nullptr, moreThanTwoSelected, "Distribute"},
        {"actionDistribute_Horizontal_Centered", nullptr, moreThanTwoSelected, "Distribute"},
        {"actionDistribute_Horizontal_Spaced", nullptr, moreThanTwoSelected, "Distribute"},
        {"actionDistribute_Vertical_Centered", nullptr, moreThanTwoSelected, "Distribute"},
        {"actionDistribute_Vertical_Spaced", nullptr, moreThanTwoSelected, "Distribute"},
        {"actionGroup", nullptr, groupable, "GroupUngroup"},
        {"actionUngroup", nullptr,
         [](C c) { return selectionSummary(c).anyUnlockedGroup && toolAllowsCommands(c); }, "GroupUngroup"},
        {"actionBreak_apart", nullptr,
         [](C c) {
             const SelectionSummary& s = selectionSummary(c);
             return s.noGroupOrBitmap && s.editableCount > 0 && toolAllowsCommands(c);
         }},
        {"actionReverse_Shape_Direction", nullptr,
         [](C c) {
             const SelectionSummary& s = selectionSummary(c);
             return s.hasSelection && !s.anyUnlockedGroup && !s.anyUnlockedOther && !s.anyBitmap;
         }},
    };
}
