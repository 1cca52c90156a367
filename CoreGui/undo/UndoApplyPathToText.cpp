#include "undo/UndoApplyPathToText.h"

#include "base/LaserEvent.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoAttachment.h"

#include <QCoreApplication>

UndoApplyPathToText::UndoApplyPathToText(ProjectDocument* document, TextShape* text, Shape* path)
    : document(document),
      text(text),
      path(path),
      savedTransform(text->transform),
      formerOwner(attachmentOwnerOf(path)),
      formerPath(attachedShapeOf(text))
{
    if (formerOwner == text)
        formerOwner = nullptr;
    if (formerPath == path)
        formerPath = nullptr;
    redo();
}

QString UndoApplyPathToText::name() const
{
    return QCoreApplication::translate("UndoApplyPathToText", "Apply Path to Text",
                                       "undo name for 'Apply Path to Text'");
}

void UndoApplyPathToText::redo()
{
    if (formerOwner)
        detachShape(document, formerOwner, path);
    if (formerPath)
        detachShape(document, text, formerPath);
    XForm placed;
    placed.dx = savedTransform.dx;
    placed.dy = savedTransform.dy;
    text->SetTransform(placed);
    attachShape(document, text, path);
    path->invalidate();
    text->invalidateOwner();
    announce();
}

void UndoApplyPathToText::undo()
{
    detachShape(document, text, path);
    if (formerPath)
        attachShape(document, text, formerPath);
    if (formerOwner)
        attachShape(document, formerOwner, path);
    text->SetTransform(savedTransform);
    path->invalidate();
    text->invalidateOwner();
    announce();
}

void UndoApplyPathToText::announce()
{
    sendLaserEvent(LE_ShapesChanged);
    sendLaserEvent(LE_TransformsChanged);
}
