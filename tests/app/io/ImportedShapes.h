#pragma once

#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"

#include <QList>

#include <gtest/gtest.h>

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

// An imported text as the import left it: laid out once, its outline still
// current (not to be made again on the next read), on the text's layer and
// the one a new layout of the text makes, at the same place.
inline void expectLaidOutOnce(TextShape& text)
{
    EXPECT_FALSE(text.cacheFlags & Shape::OutlineStale);
    ASSERT_NE(text.cutSetting, nullptr);
    EXPECT_EQ(text.GetPath()->cutSetting, text.cutSetting);
    const Rect2 placed = text.Bounds();
    const QList<Point2> outline = vertexPositions(text.GetPath());
    text.cacheFlags |= Shape::OutlineStale;
    text.invalidate();
    EXPECT_EQ(vertexPositions(text.GetPath()), outline);
    EXPECT_EQ(text.Bounds(), placed);
}
