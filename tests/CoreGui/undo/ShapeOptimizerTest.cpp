#include "undo/ShapeOptimizer.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "CoreGui/undo/UndoFixture.h"
#include "shapes/RectShape.h"

#include <gtest/gtest.h>

namespace {

class ShapeOptimizerTest : public UndoFixture
{
protected:
    RectShape* rect(int id)
    {
        auto* r = tagged(new RectShape, id, 0);
        r->halfSize = {5, 3};
        r->Translate({100, 50});
        document->AddShape(r, true);
        return r;
    }
    TextShape* text(int id)
    {
        auto* t = tagged(new TextShape, id, 0);
        t->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
        t->SetText(QStringLiteral("Lo"));
        document->AddShape(t, true);
        return t;
    }
};

} // namespace

TEST_F(ShapeOptimizerTest, SmoothingZeroTurnsGroupsTextsAndRectanglesIntoPathsInOneStep)
{
    GroupShape* g = group(1, {path(2), path(3)});
    TextShape* t = text(4);
    RectShape* r = rect(5);
    select({g, t, r});
    const DocumentSnapshot before = snap();
    const Rect2 rectBounds = r->Bounds();

    ShapeOptimizer optimizer;
    optimizer.inputs = {g, t, r};
    ASSERT_TRUE(optimizeShapes(optimizer, 0.0f, 0.0f, 0.0f, document.get()));
    const QList<Shape*> shapes = documentShapes();
    ASSERT_GE(shapes.size(), 4) << "two squares, the text's letters and the rectangle";
    for (Shape* s : shapes)
        EXPECT_EQ(s->GetType(), ShapeKind::Path) << s->TypeName().toStdString();
    EXPECT_EQ(optimizer.results.size(), shapes.size());
    for (PathShape* p : optimizer.results)
        EXPECT_EQ(p->countFlags, 0) << "document shapes, not output copies";
    // The rectangle's path sits where the rectangle was.
    const Rect2 last = optimizer.results.last()->Bounds();
    EXPECT_NEAR(last.x, rectBounds.x, 1e-4f);
    EXPECT_NEAR(last.w, rectBounds.w, 1e-4f);
    EXPECT_EQ(selection.selectedShapes().size(), shapes.size());
    EXPECT_EQ(undoHistory().undoList().count, 1u);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Smooth / Optimize shapes"));

    undoHistory().undo();
    EXPECT_EQ(snap(), before);
}

TEST_F(ShapeOptimizerTest, SmoothedOpenPathKeepsItsEndsAndTheDialogCanRerun)
{
    QList<Point2> teeth;
    for (int i = 0; i <= 30; ++i)
        teeth.append({float(i), (i % 2) ? 1.0f : 0.0f});
    PathShape* zig = tagged(pathfix::polyline(teeth, false).release(), 1, 0);
    document->AddShape(zig, true);
    select({zig});
    const DocumentSnapshot before = snap();

    ShapeOptimizer optimizer;
    optimizer.inputs = {zig};
    for (float smoothing : {1.5f, 2.5f}) {
        ASSERT_TRUE(optimizeShapes(optimizer, smoothing, 0.0f, 0.0f, document.get()));
        ASSERT_EQ(optimizer.results.size(), 1);
        const PathShape* out = optimizer.results.first();
        EXPECT_EQ(out->verts.items().first().pos(), Point2(0, 0));
        EXPECT_EQ(out->verts[out->prims.items().last().p1].pos(), Point2(30, 0));
        float lo = 1.0f, hi = 0.0f;
        for (const PathVert& v : out->verts.items()) {
            if (v.vx > 5.0f && v.vx < 25.0f) {
                lo = std::min(lo, v.vy);
                hi = std::max(hi, v.vy);
            }
        }
        EXPECT_LT(hi - lo, 0.9f) << "the teeth are flattened";
        // The dialog takes each application back before the next.
        undoHistory().undo();
        EXPECT_EQ(snap(), before);
    }
    EXPECT_FALSE(optimizeShapes(*std::make_unique<ShapeOptimizer>(), 1.0f, 0.0f, 0.0f, document.get()));
}
