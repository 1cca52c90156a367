#include "shapeops/MapShapeTree.h"

#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <memory>

namespace {

// The layer, order and power a result keeps; its geometry is in world
// coordinates, so the transform stays the identity.
template <typename T>
T* withSourceBase(T* result, const Shape& source)
{
    if (result) {
        result->cutSetting = source.cutSetting;
        result->cutOrder = source.cutOrder;
        result->powerScale = source.powerScale;
    }
    return result;
}

Shape* mapGroup(GroupShape& group, const ShapeTreeMapping& mapping)
{
    auto* result = withSourceBase(new GroupShape, group);
    for (MinNode* node = group.children.head; node; node = node->next)
        if (Shape* mapped = mapShapeTree(*static_cast<Shape*>(node), mapping))
            result->AddChild(mapped, true);
    return result;
}

Shape* mapOutline(Shape& shape, const ShapeTreeMapping& mapping)
{
    PathShape* outline = shape.GetPath();
    if (!outline)
        return nullptr;
    const XForm world = shape.GetWorldTransform();
    if (!outline->HasMultipleSubpaths())
        return withSourceBase(mapping.mapOutline(*outline, world), shape);
    auto* result = withSourceBase(new GroupShape, shape);
    for (const std::unique_ptr<PathShape>& piece : outline->SubpathVector())
        if (PathShape* mapped = withSourceBase(mapping.mapOutline(*piece, world), shape))
            result->AddChild(mapped, true);
    return result;
}

} // namespace

Shape* mapShapeTree(Shape& shape, const ShapeTreeMapping& mapping)
{
    switch (shape.GetType()) {
    case ShapeKind::Group:
        return mapGroup(static_cast<GroupShape&>(shape), mapping);
    case ShapeKind::VirtualArray:
        return nullptr;
    case ShapeKind::Bitmap:
        if (mapping.mapBitmaps)
            return withSourceBase(mapping.mapBitmap(static_cast<BitmapShape&>(shape)), shape);
        return mapOutline(shape, mapping);
    default:
        return mapOutline(shape, mapping);
    }
}

Point2 boxFraction(const Rect2& box, const Point2& p)
{
    return {box.w != 0.0f ? (p.x - box.x) / box.w : 0.0f, box.h != 0.0f ? (p.y - box.y) / box.h : 0.0f};
}
