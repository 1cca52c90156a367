#include "undo/CloseShapesCommand.h"

#include "shapes/path/PathShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoReplaceShapes.h"

#include <QCoreApplication>

bool closeShapes(ShapeCloser& closer, float distance, bool forceMerge, ProjectDocument* document)
{
    closer.triedCount = 0;
    closer.closedCount = 0;
    closer.replacements.clear();
    if (closer.inputs.isEmpty())
        return false;
    QList<Shape*> replaced;
    QList<Shape*> closedCopies;
    for (Shape* input : std::as_const(closer.inputs)) {
        ++closer.triedCount;
        PathShape* closed = nullptr;
        if (input->GetType() == ShapeKind::Path) {
            auto* copy = static_cast<PathShape*>(input->Clone());
            copy->BakeTransform(0);
            if (copy->CloseOpenEnds(distance, forceMerge)) {
                closed = copy;
                ++closer.closedCount;
                replaced.append(input);
                closedCopies.append(copy);
            } else {
                delete copy;
            }
        }
        closer.replacements.append(closed);
    }
    if (closedCopies.isEmpty())
        return false;
    undoHistory().push(new UndoReplaceShapes(document, replaced, closedCopies, QStringLiteral("Close Shapes")));
    return true;
}

QString closeShapesReport(const ShapeCloser& closer)
{
    return QCoreApplication::translate("CloseShapes", "Found %1 open shapes, closed %2 shapes, %3 remain")
        .arg(closer.triedCount)
        .arg(closer.closedCount)
        .arg(closer.triedCount - closer.closedCount);
}
