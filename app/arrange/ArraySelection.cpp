#include "arrange/ArraySelection.h"

#include "shapes/Shape.h"

ArraySelection classifyArraySelection(const QList<Shape*>& selection)
{
    QList<Shape*> members;
    QList<Shape*> others;
    ArrayShape* array = nullptr;
    for (Shape* shape : selection) {
        if (!shape->arrayUser) {
            others.append(shape);
            continue;
        }
        if (array && shape->arrayUser != array)
            return {};
        array = shape->arrayUser;
        members.append(shape);
    }
    ArraySelection result;
    result.arrayFound = array != nullptr;
    result.mixed = result.arrayFound && !others.isEmpty();
    result.onlyArray = others.isEmpty() && !members.isEmpty();
    result.array = array;
    if (result.mixed)
        result.shapes = others;
    else if (result.onlyArray)
        result.shapes = members;
    return result;
}

QList<Shape*> classifyArraySelectionList(const QList<Shape*>& selection)
{
    return classifyArraySelection(selection).shapes;
}

namespace {

bool isBitmap(const Shape* shape)
{
    return shape && shape->GetType() == ShapeKind::Bitmap;
}

// A cropped image: it uses its crop shape.
bool usesCropShape(const Shape* bitmap)
{
    return bitmap->stateFlags & Shape::HasAttachment;
}

} // namespace

bool isImageCropSelection(const QList<Shape*>& selection)
{
    if (selection.size() == 1) {
        const Shape* shape = selection.first();
        return isBitmap(shape) ? usesCropShape(shape) : isBitmap(shape->attachedOwner);
    }
    if (selection.size() != 2)
        return false;
    const bool firstIsBitmap = isBitmap(selection[0]);
    if (firstIsBitmap == isBitmap(selection[1]))
        return false;
    const Shape* bitmap = firstIsBitmap ? selection[0] : selection[1];
    const Shape* other = firstIsBitmap ? selection[1] : selection[0];
    return usesCropShape(bitmap) || other->attachedOwner == bitmap;
}
