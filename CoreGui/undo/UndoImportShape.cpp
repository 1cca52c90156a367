#include "undo/UndoImportShape.h"

#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "undo/UndoAttachment.h"
#include "undo/UndoSelection.h"

namespace {

void collectAttachmentPairs(Shape* s, QList<QPair<Shape*, Shape*>>& pairs)
{
    if (Shape* owner = attachmentOwnerOf(s))
        pairs.append(qMakePair(owner, s));
    if (s->GetType() == ShapeKind::Group) {
        for (MinNode* c = static_cast<GroupShape*>(s)->children.head; c; c = c->next)
            collectAttachmentPairs(static_cast<Shape*>(c), pairs);
    }
}

} // namespace

UndoImportShape::UndoImportShape(ProjectDocument* document, const QList<Shape*>& shapes, const QString& name,
                                 bool selectImported, ArrayShape* array)
    : document(document), selectImported(selectImported), shapes(shapes), displayName(name), array(array)
{
    if (selectImported)
        previousSelection = selectedShapesForUndo();
    for (Shape* s : shapes)
        collectAttachmentPairs(s, attachmentPairs);
    redo();
}

UndoImportShape::UndoImportShape(ProjectDocument* document, Shape* shape, const QString& name, bool selectImported,
                                 ArrayShape* array)
    : UndoImportShape(document, QList<Shape*>{shape}, name, selectImported, array)
{
}

UndoImportShape::~UndoImportShape()
{
    if (ownsShapes)
        qDeleteAll(shapes);
}

void UndoImportShape::redo()
{
    for (Shape* s : std::as_const(shapes)) {
        if (document)
            document->AddShape(s, true);
    }
    if (array)
        array->AddSources(shapes);
    if (document) {
        for (const auto& [owner, attached] : std::as_const(attachmentPairs))
            document->linkReplacedShapes(owner, attached);
    }
    ownsShapes = false;
    if (selectImported)
        selectForUndo(shapes);
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}

void UndoImportShape::undo()
{
    if (document) {
        for (const auto& pair : std::as_const(attachmentPairs))
            document->UnlinkShape(pair.second);
    }
    for (Shape* s : std::as_const(shapes)) {
        if (array) {
            array->RemoveSource(s, true);
            s->arrayUser = nullptr;
        }
        if (document)
            document->RemoveShape(s, true);
    }
    ownsShapes = true;
    if (selectImported)
        selectForUndo(previousSelection);
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}
