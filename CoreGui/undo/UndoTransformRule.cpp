#include "undo/UndoTransformRule.h"

#include "shapes/Shape.h"

bool transformPassesOver(const Shape* shape, bool textsOnPathsTakePart)
{
    if (shape->stateFlags & Shape::Locked)
        return true;
    const bool textOnPath = shape->GetType() == ShapeKind::Text && (shape->stateFlags & Shape::HasAttachment);
    return textOnPath && !textsOnPathsTakePart;
}

XForm changedAbout(const XForm& t, const Point2& point, const XForm& change)
{
    XForm m = t;
    m.translate({-point.x, -point.y});
    m = m * change;
    m.translate(point);
    return m;
}
