#include "undo/UndoModelTransform.h"

#include "base/LaserEvent.h"
#include "shapes/ModelShape.h"

UndoModelTransform::UndoModelTransform(ModelShape* model, const Point3& vector, Kind kind)
    : model(model), vector(vector), kind(kind)
{
    // Not through the virtual redo: the derived parts are not built yet, and
    // this class's redo is the one meant.
    UndoModelTransform::redo();
}

void UndoModelTransform::redo()
{
    savedTransform = model->Transform3d();
    XForm3d t = savedTransform;
    if (kind == Kind::Rotate)
        t.rotate(vector);
    else
        t.scale(vector);
    model->SetTransform3d(t);
    sendLaserEvent(LE_ShapesChanged);
    sendLaserEvent(LE_TransformsChanged);
}

void UndoModelTransform::undo()
{
    model->SetTransform3d(savedTransform);
    sendLaserEvent(LE_ShapesChanged);
    sendLaserEvent(LE_TransformsChanged);
}
