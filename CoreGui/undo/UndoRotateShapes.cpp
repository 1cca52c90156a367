#include "undo/UndoRotateShapes.h"

#include "base/LaserEvent.h"
#include "shapes/Shape.h"
#include "undo/UndoTransformRule.h"

UndoRotateShapes::UndoRotateShapes(const QList<Shape*>& shapes, float angle, const Point2& centre)
    : centre(centre), angle(angle), shapes(shapes)
{
    redo();
}

void UndoRotateShapes::redo()
{
    savedTransforms.clear();
    XForm rotation;
    rotation.rotate(angle);
    for (Shape* s : std::as_const(shapes)) {
        if (transformPassesOver(s))
            continue;
        savedTransforms.append(s->transform);
        s->SetTransform(changedAbout(s->transform, centre, rotation));
    }
    sendLaserEvent(LE_ShapesChanged);
    sendLaserEvent(LE_TransformsChanged);
}

void UndoRotateShapes::undo()
{
    qsizetype k = 0;
    for (Shape* s : std::as_const(shapes)) {
        if (!transformPassesOver(s) && k < savedTransforms.size())
            s->SetTransform(savedTransforms[k++]);
    }
    savedTransforms.clear();
    sendLaserEvent(LE_ShapesChanged);
    sendLaserEvent(LE_TransformsChanged);
}
