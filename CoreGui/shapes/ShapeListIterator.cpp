#include "shapes/ShapeListIterator.h"

#include "shapes/GroupShape.h"

bool ShapeListIterator::next(bool enterGroups)
{
    if (current) {
        if (enterGroups && current->GetType() == ShapeKind::Group) {
            if (current->next)
                resume.append(static_cast<Shape*>(current->next));
            current = static_cast<Shape*>(static_cast<GroupShape*>(current)->children.head);
        } else {
            current = static_cast<Shape*>(current->next);
        }
        if (current)
            return true;
    }
    if (!resume.isEmpty())
        current = resume.takeLast();
    return current != nullptr;
}
