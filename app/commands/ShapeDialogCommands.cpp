// The results of the shape tools that run beside the canvas, turned into
// undo steps: the offset of the selection.
#include "commands/ShapeDialogCommands.h"

#include "context/AppContext.h"

#include "prefs/Preferences.h"

#include "document/ProjectDocument.h"
#include "shapeops/PathOffsetter.h"
#include "shapes/Shape.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"
#include "undo/UndoSelection.h"

#include <QCoreApplication>
#include <QSet>

namespace {

enum OffsetDirection : int { Outward = 0, Inward = 1, BothWays = 2 };

void computeOffset(PathOffsetter& offsetter, bool perShape, bool optimize)
{
    if (perShape)
        offsetter.computeEach(false, optimize);
    else
        offsetter.compute(false, optimize);
}

// Every selected shape is a source of one and the same virtual array.
bool allFromOneArray(const QList<Shape*>& shapes)
{
    QSet<const void*> arrays;
    for (const Shape* shape : shapes)
        arrays.insert(shape->arrayUser);
    return arrays.size() == 1 && !arrays.contains(nullptr);
}

} // namespace

void finalizeOffset(AppContext& context, bool perShape)
{
    const Preferences* prefs = globalPreferences();
    ProjectDocument* document = context.document();
    const QList<Shape*> shapes = context.selection().list.shapes;
    if (!prefs || !document || shapes.isEmpty())
        return;
    const int direction = prefs->OffsetDirection;
    PathOffsetter primary;
    primary.distance = direction == Outward ? prefs->OffsetDistance : -prefs->OffsetDistance;
    primary.cornerStyle = prefs->OffsetCorners;
    primary.inputShapes = shapes;
    // The outer-only choice applies to the inward offset of "both ways" alone.
    primary.outerOnly = prefs->OffsetOuterOnly;
    computeOffset(primary, perShape, prefs->OffsetOptimizeOutput);
    QList<Shape*> results;
    if (primary.result)
        results.append(primary.result);
    if (direction == BothWays) {
        PathOffsetter outward;
        outward.distance = prefs->OffsetDistance;
        outward.cornerStyle = prefs->OffsetCorners;
        outward.inputShapes = shapes;
        computeOffset(outward, perShape, prefs->OffsetOptimizeOutput);
        if (outward.result)
            results.append(outward.result);
    }
    if (results.isEmpty())
        return;
    UndoHistory& history = context.undo();
    history.beginGroup();
    //: undo name for 'Offset Shapes'
    history.setGroupName(QCoreApplication::translate("MainWindow", "Offset shapes"));
    //: undo name for 'Offset' single shape
    history.push(new UndoImportShape(document, results, QCoreApplication::translate("MainWindow", "Offset"),
                                     allFromOneArray(shapes), nullptr));
    if (prefs->OffsetDeleteOriginals)
        history.push(new UndoDeleteShapes(document, shapes, false));
    if (prefs->OffsetSelectOutput)
        history.push(new UndoChangeSelection(results));
    history.endGroup();
}
