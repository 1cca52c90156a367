#pragma once

#include "CanvasFixture.h"

#include "canvas/UITool.h"
#include "CoreGui/shapes/path/PathFixtures.h"

#include "cutsettings/LayerTables.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoClock.h"

// The canvas with paths laid out in the document, for the path tools.
class PathToolFixture : public CanvasFixture
{
protected:
    // Each edit a second after the last, so quick vertex edits stay apart.
    void SetUp() override
    {
        CanvasFixture::SetUp();
        setUndoClock([ms = qint64(0)]() mutable { return ms += 1000; });
    }
    void TearDown() override
    {
        setUndoClock({});
        CanvasFixture::TearDown();
    }
    // A path of lines through the points on the vector layer, in the document.
    PathShape* addPath(const QList<Point2>& points, bool closed, int layer = 0)
    {
        PathShape* p = pathfix::polyline(points, closed).release();
        p->cutSetting = layerSettingAt(layer, false);
        doc().AddShape(p, true);
        return p;
    }
    template <typename T>
    T* tool() const
    {
        return dynamic_cast<T*>(canvas->currentTool());
    }
    // The document's top-level paths.
    QList<PathShape*> paths() const
    {
        QList<PathShape*> out;
        for (Shape* s : documentShapes())
            if (s->GetType() == ShapeKind::Path)
                out.append(static_cast<PathShape*>(s));
        return out;
    }
    // Makes the shapes the selection the tools read.
    void pick(const QList<Shape*>& shapes)
    {
        select(shapes);
        canvas->projectChanged();
    }
    void doubleClick(const QPoint& p)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    }
    // Undoes back through the states (the last is the current one) and redoes
    // forward again, comparing each with its snapshot.
    void stepThrough(const QList<DocumentSnapshot>& states)
    {
        ASSERT_EQ(snap(), states.last());
        for (qsizetype i = states.size() - 2; i >= 0; --i) {
            ASSERT_TRUE(canvas->undo()) << "undo to state " << i;
            EXPECT_EQ(snap(), states[i]) << "undo to state " << i;
        }
        for (qsizetype i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(canvas->redo()) << "redo to state " << i;
            EXPECT_EQ(snap(), states[i]) << "redo to state " << i;
        }
    }
};

// A corner as the line tool places it: both control points on the point.
inline PathVert corner(float x, float y)
{
    return PathVert({x, y}, {x, y}, {x, y});
}
inline QList<PathVert> vertsOf(const PathShape* p)
{
    return QList<PathVert>(p->verts.begin(), p->verts.end());
}
inline QList<PathPrim> primsOf(const PathShape* p)
{
    return QList<PathPrim>(p->prims.begin(), p->prims.end());
}
