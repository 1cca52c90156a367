// The view commands: zoom in, out, to the page and to the selection.
#include "commands/Commands.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"

#include "document/ProjectDocument.h"
#include "geometry/Rect2.h"
#include "shapes/Shape.h"
#include "undo/UndoSelection.h"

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

} // namespace

QList<CommandRow> viewCommands()
{
    return {
        {"actionZoom_In", zoomIn, nullptr, "ZoomInOut"},
        {"actionZoom_Out", zoomOut, nullptr, "ZoomInOut"},
        {"actionZoom_to_Page", zoomToPage, nullptr, "ZoomPage"},
        {"actionFrame_Selection", frameSelection, nullptr, "ZoomFrame"},
    };
}
