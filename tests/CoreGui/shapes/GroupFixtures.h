#pragma once

#include "shapes/GroupShape.h"
#include "CoreGui/shapes/path/PathFixtures.h"

#include <memory>

// Shapes for the group, array and shape-list tests.
namespace groupfix {

// A closed square path, owned by the caller.
inline PathShape* square(float x, float y, float size)
{
    return pathfix::polyline(pathfix::square(x, y, size), true).release();
}

// Scaled, then turned, then placed at the point.
inline XForm placedAt(float angle, const Point2& at, const Point2& scale = {1.0f, 1.0f})
{
    XForm x;
    x.scale(scale.x, scale.y);
    x.rotate(angle);
    x.dx = at.x;
    x.dy = at.y;
    return x;
}

// Every shape from the top down, groups included; not owned.
inline void collectShapes(Shape* shape, QList<Shape*>& out)
{
    out.append(shape);
    if (shape->GetType() != ShapeKind::Group)
        return;
    for (MinNode* n = static_cast<GroupShape*>(shape)->children.head; n; n = n->next)
        collectShapes(static_cast<Shape*>(n), out);
}

inline QList<Shape*> allShapesOf(Shape* top)
{
    QList<Shape*> out;
    collectShapes(top, out);
    return out;
}

// Stands for a text laid on a path: it keeps an attached path and a serial
// counter, as the text and barcode kinds do.
class TextOnPath : public PathShape
{
public:
    ShapeKind GetType() const override { return ShapeKind::Text; }
    Shape* AttachedShape() const override { return path; }
    void SetAttachedShape(Shape* s) override { path = s; }
    void AdvanceSerials(int n) override { serial += n; }
    Shape* Clone(CloneObserver* observer = nullptr) const override
    {
        auto* copy = new TextOnPath;
        copy->prims = prims;
        copy->verts = verts;
        copy->CopyBase(*this);
        copy->stateFlags = quint8((copy->stateFlags & ~HasAttachment) | (stateFlags & HasAttachment));
        copy->path = path; // the duplicator re-points it
        copy->serial = serial;
        if (observer)
            observer->cloned(copy, this);
        return copy;
    }

    // Lays the text on p (both link directions, as the attach command does).
    void attach(Shape* p)
    {
        path = p;
        stateFlags |= HasAttachment;
        p->stateFlags |= Attached;
        p->attachedOwner = this;
    }

    Shape* path = nullptr;
    int serial = 0;
};

inline TextOnPath* text(float x, float y, float size)
{
    auto* t = new TextOnPath;
    const auto src = pathfix::polyline(pathfix::square(x, y, size), true);
    t->verts = src->verts;
    t->prims = src->prims;
    return t;
}

} // namespace groupfix
