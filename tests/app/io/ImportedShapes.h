#pragma once

#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QList>

// What an importer's result holds: its direct children (none when it is no
// group), their paths and a path's vertex positions.
inline QList<Shape*> childShapes(Shape* shape)
{
    QList<Shape*> out;
    if (shape && shape->GetType() == ShapeKind::Group) {
        for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
            out.append(static_cast<Shape*>(c));
    }
    return out;
}

// The children's paths (null for a child that is no path).
inline QList<PathShape*> childPaths(Shape* shape)
{
    QList<PathShape*> out;
    for (Shape* child : childShapes(shape))
        out.append(child->GetPath());
    return out;
}

inline QList<Point2> vertexPositions(const PathShape* path)
{
    QList<Point2> out;
    for (const PathVert& v : path->verts)
        out.append(v.pos());
    return out;
}
