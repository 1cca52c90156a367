#include "undo/UndoBakeTransform.h"

#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"

#include <QCoreApplication>

UndoBakeTransform::UndoBakeTransform(PathShape* path)
    : path(path), oldTransform(path->transform), active(!path->transform.isIdentity())
{
    if (!active)
        return;
    oldVertices = path->verts;
    redo();
}

QString UndoBakeTransform::name() const
{
    return QCoreApplication::translate("UndoBakeTransform", "Bake transform",
                                       "undo name for 'Bake vertex transforms'");
}

void UndoBakeTransform::redo()
{
    if (!active)
        return;
    path->BakeTransform(0);
    sendLaserEvent(LE_ShapesChanged);
}

void UndoBakeTransform::undo()
{
    if (!active)
        return;
    path->verts = oldVertices;
    path->invalidate();
    path->SetTransform(oldTransform);
    sendLaserEvent(LE_ShapesChanged);
}
