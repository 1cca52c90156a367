#include "undo/UndoEditArray.h"

#include "shapes/ArrayShape.h"
#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "undo/UndoArraySource.h"

UndoEditArray::UndoEditArray(ProjectDocument* document, ArrayShape* array, const QString& name)
    : document(document), array(array), displayName(name)
{
}

UndoEditArray::UndoEditArray(ProjectDocument* document, ArrayShape* created)
    : UndoEditArray(document, created, QStringLiteral("Create Array"))
{
    create = true;
    ownsArray = true;
    addedShapes = created->sources;
    redo();
}

UndoEditArray::UndoEditArray(ProjectDocument* document, ArrayShape* array, const QList<Shape*>& shapes, bool remove)
    : UndoEditArray(document, array,
                    remove ? QStringLiteral("Remove Array Shapes") : QStringLiteral("Add Array Shapes"))
{
    (remove ? removedShapes : addedShapes) = shapes;
    redo();
}

UndoEditArray::UndoEditArray(ProjectDocument* document, ArrayShape* array, const ArrayParams& newParameters)
    : UndoEditArray(document, array, QStringLiteral("Edit Grid Array"))
{
    parametersChanged = true;
    this->newParameters = newParameters;
    oldParameters = array->params;
    redo();
}

UndoEditArray::~UndoEditArray()
{
    if (ownsArray)
        delete array; // its sources are detached and stay in the document
}

void UndoEditArray::takeArrayOut()
{
    arrayPrevious = static_cast<Shape*>(array->prev);
    if (document)
        document->RemoveShape(array, true);
    ownsArray = true;
}

void UndoEditArray::putArrayBack()
{
    if (document)
        document->InsertShape(array, true, arrayPrevious);
    arrayPrevious = nullptr;
    ownsArray = false;
}

// The parameters only: the generated copies and lists belong to the array
// (sharing them with a saved record would free the copies twice).
void UndoEditArray::applyParameters(const ArrayParams& p)
{
    array->params.copyParameters(p);
    array->params.shareCloneObserver = p.shareCloneObserver;
    array->lastMirrorX = p.lastMirrorX;
    array->lastMirrorY = p.lastMirrorY;
    array->Regenerate(true);
}

void UndoEditArray::redo()
{
    if (create) {
        if (document)
            document->AddShape(array, true);
        array->AttachSources();
        ownsArray = false;
    } else if (parametersChanged) {
        applyParameters(newParameters);
    } else if (!addedShapes.isEmpty()) {
        addedApplied.clear();
        for (Shape* s : std::as_const(addedShapes)) {
            const bool free = !s->arrayUser;
            if (free) {
                s->linksChanging();
                s->arrayUser = array;
                array->AddSource(s, true, false);
            }
            addedApplied.append(free);
        }
    } else if (!removedShapes.isEmpty()) {
        removedIndexes.clear();
        for (Shape* s : std::as_const(removedShapes))
            removedIndexes.append(s->arrayUser == array ? takeArraySource(array, s) : NotRemoved);
        if (array->sources.isEmpty())
            takeArrayOut();
    }
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}

void UndoEditArray::undo()
{
    if (create) {
        array->DetachSources();
        takeArrayOut();
    } else if (parametersChanged) {
        applyParameters(oldParameters);
    } else if (!addedShapes.isEmpty()) {
        // Only what redo added: a shape that was already a source stays one.
        for (qsizetype i = 0; i < addedShapes.size(); ++i) {
            if (addedApplied.value(i) && addedShapes[i]->arrayUser == array)
                takeArraySource(array, addedShapes[i]);
        }
    } else if (!removedShapes.isEmpty()) {
        if (ownsArray)
            putArrayBack();
        // Last to first, so that each shape returns to the place it left.
        for (qsizetype i = removedShapes.size() - 1; i >= 0; --i) {
            if (removedIndexes.value(i, NotRemoved) != NotRemoved && !removedShapes[i]->arrayUser)
                giveArraySource(array, removedShapes[i], removedIndexes[i]);
        }
    }
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}
