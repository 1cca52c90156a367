#include "undo/UndoShearShapes.h"

#include "base/LaserEvent.h"
#include "shapes/Shape.h"
#include "undo/UndoTransformRule.h"

UndoShearShapes::UndoShearShapes(const QList<Shape*>& shapes, const Point2& shear, const Point2& origin)
    : shear(shear), origin(origin), shapes(shapes)
{
    redo();
}

void UndoShearShapes::redo()
{
    savedTransforms.clear();
    tabStates.clear();
    XForm s;
    s.setShear(shear);
    for (Shape* shape : std::as_const(shapes)) {
        if (transformPassesOver(shape))
            continue;
        savedTransforms.append(shape->transform);
        tabStates.append(ShapeTabState::of(shape));
        shape->SetTransform(changedAbout(shape->transform, origin, s));
    }
    sendLaserEvent(LE_ShapePropertiesChanged);
    sendLaserEvent(LE_TransformsChanged);
}

void UndoShearShapes::undo()
{
    qsizetype k = 0;
    for (Shape* shape : std::as_const(shapes)) {
        if (transformPassesOver(shape) || k >= savedTransforms.size())
            continue;
        tabStates[k].restore(shape);
        shape->SetTransform(savedTransforms[k]);
        ++k;
    }
    savedTransforms.clear();
    tabStates.clear();
    sendLaserEvent(LE_ShapePropertiesChanged);
    sendLaserEvent(LE_TransformsChanged);
}
