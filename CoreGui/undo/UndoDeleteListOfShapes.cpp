#include "undo/UndoDeleteListOfShapes.h"

#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "undo/UndoSelection.h"

UndoDeleteListOfShapes::UndoDeleteListOfShapes(ProjectDocument* document, const QList<Shape*>& shapes)
    : document(document)
{
    for (Shape* s : shapes) {
        if (!s)
            continue;
        records.append(UndoDeletedShape::linkedDescendants(s));
        UndoDeletedShape r = UndoDeletedShape::make(s, false);
        r.selected = !s->parent && (s->stateFlags & Shape::Selected);
        records.append(r);
    }
    redo();
}

UndoDeleteListOfShapes::~UndoDeleteListOfShapes()
{
    if (!ownsShapes)
        return;
    for (const UndoDeletedShape& g : std::as_const(removedGroups))
        delete g.shape;
    for (const UndoDeletedShape& r : std::as_const(records)) {
        if (!r.descendant)
            delete r.shape;
        if (r.arrayRemoved)
            delete r.array; // emptied by the deletion and taken out with it
    }
}

bool UndoDeleteListOfShapes::deletes(const Shape* shape) const
{
    for (const UndoDeletedShape& r : records) {
        if (r.shape == shape && !r.descendant)
            return true;
    }
    return false;
}

void UndoDeleteListOfShapes::takeOut(UndoDeletedShape& r)
{
    r.previous = static_cast<Shape*>(r.shape->prev);
    if (r.parent) {
        r.parent->RemoveChild(r.shape, true);
        r.shape->AddCutRef(-1);
        return;
    }
    if (r.selected) {
        if (UndoSelection* selection = undoSelection())
            selection->removeFromSelection(r.shape);
    }
    if (document)
        document->RemoveShape(r.shape, true);
}

void UndoDeleteListOfShapes::putBack(UndoDeletedShape& r)
{
    if (r.parent) {
        r.parent->InsertChild(r.shape, r.previous, true);
        r.shape->AddCutRef(1);
    } else {
        if (document)
            document->InsertShape(r.shape, true, r.previous);
        if (r.selected) {
            if (UndoSelection* selection = undoSelection())
                selection->addToSelection(r.shape);
        }
    }
    r.previous = nullptr;
}

// Climbs to the outermost ancestor that would be left empty and takes it out.
void UndoDeleteListOfShapes::removeEmptiedGroup(GroupShape* group)
{
    if (group->children.head)
        return; // refilled or already taken out inside a removed ancestor
    while (group->parent && group->parent->children.count == 1)
        group = group->parent;
    for (const UndoDeletedShape& done : std::as_const(removedGroups)) {
        if (done.shape == group)
            return;
    }
    UndoDeletedShape g;
    g.shape = group;
    g.parent = group->parent;
    g.selected = !group->parent && (group->stateFlags & Shape::Selected);
    takeOut(g);
    removedGroups.append(g);
}

void UndoDeleteListOfShapes::redo()
{
    const auto isDeleted = [this](Shape* s) { return deletes(s); };
    QList<GroupShape*> emptied;
    for (UndoDeletedShape& r : records) {
        r.releaseLinks(document, isDeleted);
        if (r.descendant)
            continue;
        takeOut(r);
        if (r.parent && !r.parent->children.head)
            emptied.append(r.parent);
    }
    removedGroups.clear();
    for (GroupShape* g : std::as_const(emptied))
        removeEmptiedGroup(g);
    ownsShapes = true;
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}

void UndoDeleteListOfShapes::undo()
{
    for (qsizetype i = removedGroups.size() - 1; i >= 0; --i)
        putBack(removedGroups[i]);
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        UndoDeletedShape& r = records[i];
        if (!r.descendant)
            putBack(r);
        r.restoreLinks(document);
    }
    removedGroups.clear();
    ownsShapes = false;
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}
