#include "undo/UndoGroupShapes.h"

#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "undo/UndoArraySource.h"
#include "undo/UndoAttachment.h"
#include "undo/UndoSelection.h"

namespace {

// The shape a given shape brings into the group with it: a text's path, or
// the owner of an attached shape.
Shape* partnerOf(const Shape* s)
{
    if (s->GetType() == ShapeKind::Text)
        return attachedShapeOf(s);
    return attachmentOwnerOf(s);
}

} // namespace

UndoGroupShapes::UndoGroupShapes(ProjectDocument* document, const QList<Shape*>& shapes)
    : document(document), made(new GroupShape)
{
    QList<Shape*> listed;
    QList<ArrayShape*> arrays;
    for (Shape* s : shapes) {
        if (!s)
            continue;
        if (Shape* partner = partnerOf(s); partner && !listed.contains(partner))
            listed.append(partner);
        if (s->arrayUser && !arrays.contains(s->arrayUser))
            arrays.append(s->arrayUser);
    }
    for (Shape* s : shapes) {
        if (s && !listed.contains(s))
            listed.append(s);
    }
    for (Shape* s : std::as_const(listed)) {
        // A shape inside another group (a partner) cannot leave the document's list.
        if ((s->stateFlags & Shape::Locked) || s->parent)
            continue;
        Member m;
        m.shape = s;
        m.transform = s->transform;
        m.array = s->arrayUser;
        members.append(m);
    }
    if (arrays.size() == 1)
        commonArray = arrays.first();
    redo();
}

UndoGroupShapes::~UndoGroupShapes()
{
    if (ownsGroup)
        delete made;
}

void UndoGroupShapes::redo()
{
    for (Member& m : members) {
        m.previous = static_cast<Shape*>(m.shape->prev);
        if (document)
            document->RemoveShape(m.shape, false);
        made->AddChild(m.shape, false);
        if (m.array)
            m.arrayIndex = takeArraySource(m.array, m.shape);
    }
    if (commonArray) {
        commonArray->AddSource(made, true, false);
        made->linksChanging();
        made->arrayUser = commonArray;
        commonArray->Regenerate(true);
    }
    made->invalidate();
    if (document)
        document->AddShape(made, false);
    ownsGroup = false;
    selectForUndo({made});
    sendLaserEvent(LE_ShapesChanged);
}

void UndoGroupShapes::undo()
{
    if (commonArray)
        takeArraySource(commonArray, made);
    if (document)
        document->RemoveShape(made, false);
    QList<Shape*> restored;
    for (qsizetype i = members.size() - 1; i >= 0; --i) {
        Member& m = members[i];
        made->RemoveChild(m.shape, false);
        m.shape->SetTransform(m.transform);
        if (m.array) {
            giveArraySource(m.array, m.shape, m.arrayIndex);
            m.array->invalidate();
        }
        if (document)
            document->InsertShape(m.shape, false, m.previous);
        m.previous = nullptr;
        restored.prepend(m.shape);
    }
    ownsGroup = true;
    selectForUndo(restored);
    sendLaserEvent(LE_ShapesChanged);
}
