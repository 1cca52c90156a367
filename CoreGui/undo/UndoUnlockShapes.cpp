#include "undo/UndoUnlockShapes.h"

#include "shapes/GroupShape.h"
#include "undo/UndoChangeShapeProperties.h"
#include "undo/UndoGroup.h"

namespace {
// The locked flag's row in the shape properties.
constexpr int LockedRow = 2;

UndoChangeShapeProperties* unlockStep(Shape* shape)
{
    return new UndoChangeShapeProperties(shape, LockedRow, UndoChangeShapeProperties::FlagValue, 0.0, true);
}
} // namespace

void addUnlockSteps(const QList<Shape*>& shapes, UndoGroup& steps)
{
    for (Shape* shape : shapes) {
        if (shape->GetType() == ShapeKind::Group) {
            steps.addNewest(unlockStep(shape));
            QList<Shape*> children;
            for (MinNode* node = static_cast<GroupShape*>(shape)->children.head; node; node = node->next)
                children.append(static_cast<Shape*>(node));
            addUnlockSteps(children, steps);
        } else if (shape->stateFlags & Shape::Locked) {
            steps.addNewest(unlockStep(shape));
        }
    }
}
