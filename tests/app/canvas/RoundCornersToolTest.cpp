#include "CanvasFixture.h"
#include "Screenshots.h"

#include "canvas/RoundCornersTool.h"
#include "canvas/ToolId.h"

#include "geometry/CubicBezier.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"

#include <QSignalSpy>

#include <algorithm>

namespace {

class RoundCorners : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        canvas->cornerRadius = [this] { return radius; };
        canvas->showCornerRadiusControls = [this](bool shown) { controlsShown.append(shown); };
    }

    // The world positions of the path's vertices, and of its curves' points at t = 1/2.
    static QList<Point2> vertices(PathShape* path)
    {
        QList<Point2> out;
        const XForm world = path->GetWorldTransform();
        for (const PathVert& v : path->verts)
            out.append(world.map(v.pos()));
        return out;
    }
    static QList<Point2> curveMiddles(PathShape* path)
    {
        QList<Point2> out;
        const XForm world = path->GetWorldTransform();
        for (const PathPrim& p : path->prims) {
            if (!p.isBezier())
                continue;
            const PathVert& a = path->verts.at(p.p0);
            const PathVert& b = path->verts.at(p.p1);
            out.append(world.map(bezierPoint(a.pos(), a.c0(), b.c1(), b.pos(), 0.5f)));
        }
        return out;
    }
    static bool contains(const QList<Point2>& points, const Point2& p)
    {
        return std::any_of(points.begin(), points.end(), [&](const Point2& q) { return pointsNear(p, q, 1e-3f); });
    }

    float radius = 5.0f;
    QList<bool> controlsShown;
};

// A rectangle's corner rounded: the rectangle becomes a path whose corner is
// a quarter circle of the radius, in one undo step that gives the rectangle
// back exactly; a second corner of the path needs no conversion.
TEST_F(RoundCorners, RoundsARectangleCornerInOneStepThatUndoesExactly)
{
    Shape* rect = draw(Tool_Rectangle, {20, 20}, {60, 50});
    ASSERT_NE(dynamic_cast<RectShape*>(rect), nullptr);
    ASSERT_TRUE(canvas->setToolMode(Tool_RoundCorners));
    EXPECT_EQ(controlsShown, QList<bool>{true});
    const DocumentSnapshot before = snap();
    const UndoNode* drawn = undoHistory().newestUndo();
    send(QEvent::MouseMove, at(59.5, 49.5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(saveScreenshot(*canvas, QStringLiteral("canvas-round-corner-preview")));

    click(at(60, 50));
    ASSERT_EQ(doc().ShapeCount(), 1);
    auto* path = dynamic_cast<PathShape*>(doc().LastShape());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->verts.size(), 5);
    EXPECT_EQ(path->prims.size(), 5);
    const QList<Point2> points = vertices(path);
    for (const Point2& p : {Point2(20, 20), Point2(60, 20), Point2(20, 50), Point2(55, 50), Point2(60, 45)})
        EXPECT_TRUE(contains(points, p)) << p.x << ", " << p.y;
    EXPECT_FALSE(contains(points, Point2(60, 50))) << "the corner itself is gone";
    const QList<Point2> middles = curveMiddles(path);
    ASSERT_EQ(middles.size(), 1);
    EXPECT_NEAR((middles[0] - Point2(55, 45)).length(), 5.0f, 2e-3f);
    EXPECT_TRUE(boundsNear(path->Bounds(), {20, 20, 40, 30}));
    EXPECT_EQ(selection.selectedShapes(), QList<Shape*>{path}) << "the path takes the rectangle's place";
    EXPECT_EQ(undoHistory().undoText(), "Radius corner");
    const DocumentSnapshot after = snap();

    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(undoHistory().newestUndo(), drawn) << "conversion and rounding are one step";
    ASSERT_TRUE(canvas->redo());
    EXPECT_EQ(snap(), after);

    // The path's lower left corner with a smaller radius: still one path.
    radius = 2.0f;
    click(at(20, 20));
    ASSERT_EQ(doc().ShapeCount(), 1);
    EXPECT_EQ(doc().LastShape(), path);
    EXPECT_EQ(curveMiddles(path).size(), 2);
    EXPECT_TRUE(contains(vertices(path), {22, 20}));
    EXPECT_TRUE(contains(vertices(path), {20, 22}));
    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(snap(), after);

    canvas->setToolMode(Tool_Select);
    EXPECT_EQ(controlsShown, (QList<bool>{true, false}));
}

// What cannot be rounded changes nothing and says why in the status line.
TEST_F(RoundCorners, ARadiusThatDoesNotFitOrIsZeroChangesNothing)
{
    draw(Tool_Rectangle, {20, 20}, {60, 50});
    ASSERT_TRUE(canvas->setToolMode(Tool_RoundCorners));
    QSignalSpy status(canvas.get(), &EditWindow::statusMessage);
    const DocumentSnapshot before = snap();
    const UndoNode* newest = undoHistory().newestUndo();
    const struct {
        float radius;
        const char* message;
    } cases[] = {{31.0f, "The radius is too large for this corner."},
                 {0.0f, "Set a corner radius above zero to round corners."}};
    for (const auto& c : cases) {
        radius = c.radius;
        click(at(60, 50));
        EXPECT_EQ(snap(), before) << c.radius;
        EXPECT_EQ(undoHistory().newestUndo(), newest) << c.radius;
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.takeLast().at(0).toString(), c.message);
    }
    // A click away from every corner does nothing at all.
    radius = 5.0f;
    click(at(40, 35));
    EXPECT_EQ(snap(), before);
    EXPECT_TRUE(status.isEmpty());
}

TEST_F(RoundCorners, PicksTheNearestCornerWithinReachOfThePointer)
{
    draw(Tool_Rectangle, {20, 20}, {60, 50});
    ASSERT_TRUE(canvas->setToolMode(Tool_RoundCorners));
    auto* tool = static_cast<RoundCornersTool*>(canvas->currentTool());
    const RoundCornersTool::Corner corner = tool->cornerAt({59.5f, 49.0f}, 2.0f);
    ASSERT_TRUE(corner.valid());
    EXPECT_TRUE(pointsNear(corner.point, {60, 50}, 1e-4f));
    EXPECT_FALSE(tool->cornerAt({57.0f, 47.0f}, 2.0f).valid());
    // Locked shapes keep their corners.
    doc().LastShape()->stateFlags |= Shape::Locked;
    EXPECT_FALSE(tool->cornerAt({60, 50}, 2.0f).valid());
}

} // namespace
