// The view commands: zoom in, out, to the page and to the selection, the
// view style (wireframe or filled, coarse or antialiased) and the canvas's
// debug drawing.
#include "commands/Commands.h"

#include "canvas/EditWindow.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "prefs/Preferences.h"


#include "document/ProjectDocument.h"
#include "geometry/Rect2.h"
#include "shapes/Shape.h"
#include "undo/UndoSelection.h"

#include <QAction>

namespace {

void zoomIn(AppContext& context)
{
    if (EditWindow* canvas = context.canvas())
        canvas->zoomBy(EditWindow::ZoomStep);
}

void zoomOut(AppContext& context)
{
    if (EditWindow* canvas = context.canvas())
        canvas->zoomBy(1.0 / EditWindow::ZoomStep);
}

void zoomToPage(AppContext& context)
{
    if (EditWindow* canvas = context.canvas())
        canvas->zoomToWorkspace();
}

// The selection's bounds, or the whole project's without a selection.
void frameSelection(AppContext& context)
{
    EditWindow* canvas = context.canvas();
    if (!canvas)
        return;
    QList<Shape*> shapes = context.selection().list.shapes;
    if (shapes.isEmpty())
        if (ProjectDocument* document = context.document())
            for (MinNode* node = document->shapes.head; node; node = node->next)
                shapes.append(static_cast<Shape*>(node));
    Rect2 bounds;
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        if (i == 0)
            bounds = shapes.at(i)->Bounds();
        else
            bounds.unite(shapes.at(i)->Bounds());
    }
    canvas->zoomToRect(QPointF(bounds.x, bounds.y), QSizeF(bounds.w, bounds.h));
}

// The preferences keep the style; the window checks its actions on the event.
void setViewStyle(AppContext& context, bool antialiasing, bool filled)
{
    if (Preferences* prefs = context.preferences()) {
        prefs->Antialiasing = antialiasing;
        prefs->FilledView = filled;
    }
    emit context.project().viewChanged();
}

template <bool antialiasing, bool filled>
void viewStyle(AppContext& context)
{
    setViewStyle(context, antialiasing, filled);
}

void toggleWireframeFilled(AppContext& context)
{
    if (const Preferences* prefs = context.preferences())
        setViewStyle(context, prefs->Antialiasing, !prefs->FilledView);
}

// The debug drawing's master switch and its parts follow their checkable
// actions; the parts' actions show only while the master switch is on.
enum class DebugPart : int { Master, BezierPoints, BoundingBoxes, ClosingPrimitives };

template <DebugPart part>
void debugDrawing(AppContext& context)
{
    static constexpr const char* actionNames[] = {"actionDebug_Drawing", "actionDebug_BezierPoints",
                                                  "actionDebug_BoundingBox", "actionDebug_ClosingPrim"};
    EditWindow* canvas = context.canvas();
    const QAction* action = windowAction(context, actionNames[int(part)]);
    if (!canvas || !action)
        return;
    const bool on = action->isChecked();
    EditWindow::DebugDrawing debug = canvas->debugDrawing();
    switch (part) {
    case DebugPart::Master: debug.enabled = on; break;
    case DebugPart::BezierPoints: debug.bezierPoints = on; break;
    case DebugPart::BoundingBoxes: debug.boundingBoxes = on; break;
    case DebugPart::ClosingPrimitives: debug.closingPrimitives = on; break;
    }
    canvas->setDebugDrawing(debug);
    for (const char* partName : {actionNames[1], actionNames[2], actionNames[3]})
        if (QAction* partAction = windowAction(context, partName))
            partAction->setVisible(debug.enabled);
    canvas->update();
}

} // namespace

QList<CommandRow> viewCommands()
{
    return {
        {"actionZoom_In", zoomIn, nullptr, "ZoomInOut"},
        {"actionZoom_Out", zoomOut, nullptr, "ZoomInOut"},
        {"actionZoom_to_Page", zoomToPage, nullptr, "ZoomPage"},
        {"actionFrame_Selection", frameSelection, nullptr, "ZoomFrame"},
        {"actionView_Wireframe_Coarse", viewStyle<false, false>},
        {"actionView_Wireframe_Smooth", viewStyle<true, false>},
        {"actionView_Filled_Coarse", viewStyle<false, true>},
        {"actionView_Filled_Smooth", viewStyle<true, true>},
        {"actionToggle_Wireframe_Filled", toggleWireframeFilled},
        {"actionDebug_Drawing", debugDrawing<DebugPart::Master>},
        {"actionDebug_BezierPoints", debugDrawing<DebugPart::BezierPoints>},
        {"actionDebug_BoundingBox", debugDrawing<DebugPart::BoundingBoxes>},
        {"actionDebug_ClosingPrim", debugDrawing<DebugPart::ClosingPrimitives>},
    };
}
