// The selection commands of the Edit menu: all, invert, the shapes inside the
// selected outline and the shapes smaller than the selected one. Each makes
// one undoable selection step (through the canvas).
#include "commands/Commands.h"

#include "canvas/EditWindow.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "canvas/SelectionSummary.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoSelection.h"

#include <array>
#include <functional>
#include <memory>

namespace {

// Outlines are flattened this finely to test containment.
constexpr float containmentTolerance = 0.05f;

// Top-level shapes of the document that the user can see, in drawing order.
QList<Shape*> visibleShapes(const ProjectDocument* document, const std::function<bool(Shape*)>& wanted)
{
    QList<Shape*> shapes;
    if (!document)
        return shapes;
    for (MinNode* node = document->shapes.head; node; node = node->next) {
        auto* shape = static_cast<Shape*>(node);
        if (!shape->IsLayerHidden() && wanted(shape))
            shapes.append(shape);
    }
    return shapes;
}

// The candidate's outline points (its bounds' corners when it has no outline), in document coordinates.
QList<Point2> outlinePoints(Shape* shape)
{
    QList<Point2> points;
    if (shape->GetPath()) {
        std::unique_ptr<PathShape> flat(shape->ToFlattenedPath(containmentTolerance, XForm::identity));
        if (flat)
            for (qsizetype i = 0; i < flat->verts.size(); ++i)
                points.append(flat->verts.at(i).pos());
    }
    if (points.isEmpty()) {
        std::array<Point2, 4> corners;
        shape->Bounds().corners(corners);
        points = QList<Point2>(corners.begin(), corners.end());
    }
    return points;
}

bool insideOutline(Shape* container, Shape* candidate)
{
    if (!container->Bounds().contains(candidate->Bounds()))
        return false;
    for (const Point2& point : outlinePoints(candidate))
        if (!container->ContainsPoint(point))
            return false;
    return true;
}

void changeSelection(AppContext& context, const QList<Shape*>& shapes)
{
    if (EditWindow* canvas = context.canvas())
        canvas->changeSelection(shapes);
}

void selectAll(AppContext& context)
{
    changeSelection(context, visibleShapes(context.document(), [](Shape*) { return true; }));
}

void invertSelection(AppContext& context)
{
    const QList<Shape*> selected = context.selection().list.shapes;
    changeSelection(context,
                    visibleShapes(context.document(), [&selected](Shape* shape) { return !selected.contains(shape); }));
}

void selectContainedShapes(AppContext& context)
{
    const QList<Shape*> selected = context.selection().list.shapes;
    if (selected.size() != 1 || !selected.first()->IsClosed())
        return;
    Shape* container = selected.first();
    const QList<Shape*> inside = visibleShapes(context.document(), [container](Shape* shape) {
        return shape != container && insideOutline(container, shape);
    });
    if (!inside.isEmpty())
        changeSelection(context, inside);
}

void selectSmallerShapes(AppContext& context)
{
    const QList<Shape*> selected = context.selection().list.shapes;
    if (selected.size() != 1)
        return;
    Shape* reference = selected.first();
    const Rect2 limit = reference->Bounds();
    const QList<Shape*> smaller = visibleShapes(context.document(), [reference, limit](Shape* shape) {
        const Rect2 bounds = shape->Bounds();
        return shape != reference && bounds.w <= limit.w && bounds.h <= limit.h;
    });
    if (!smaller.isEmpty())
        changeSelection(context, smaller);
}

} // namespace

QList<CommandRow> selectCommands()
{
    return {
        {"actionSelect_All", selectAll},
        {"actionInvert_Selection", invertSelection},
        {"actionSelect_Contained_Shapes", selectContainedShapes,
         [](const AppContext& c) { return selectionSummary(c).singleClosed && toolAllowsCommands(c); }},
        {"actionSelect_shapes_smaller_than_selected", selectSmallerShapes, oneSelectedAndToolAllows},
    };
}
