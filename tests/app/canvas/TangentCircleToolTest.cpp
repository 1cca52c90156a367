#include "CanvasFixture.h"
#include "Screenshots.h"

#include "canvas/TangentCircleTool.h"
#include "canvas/ToolId.h"

#include "shapes/EllipseShape.h"
#include "undo/UndoNode.h"

#include <QSignalSpy>

#include <algorithm>
#include <cmath>

namespace {

class TangentCircleToolTest : public CanvasFixture
{
protected:
    // Three circles of radius 10 around the triangle's circumcentre (30, 25).
    void drawThreeCircles()
    {
        circles = {draw(Tool_Ellipse, {0, 0}, {20, 20}), draw(Tool_Ellipse, {40, 0}, {60, 20}),
                   draw(Tool_Ellipse, {20, 40}, {40, 60})};
        select(circles);
    }
    static int markers()
    {
        int count = 0;
        for (MinNode* n = undoHistory().undoList().head; n; n = n->next)
            count += static_cast<UndoNode*>(n)->typeId() == UndoType_GenerateTangentCircle;
        return count;
    }
    static bool markerOnTop()
    {
        const UndoNode* newest = undoHistory().newestUndo();
        return newest && newest->typeId() == UndoType_GenerateTangentCircle;
    }

    QList<Shape*> circles;
};

TEST_F(TangentCircleToolTest, ThreeSelectedCirclesOfferTheirTangentCirclesAndAClickAddsOne)
{
    drawThreeCircles();
    const DocumentSnapshot before = snap();
    ASSERT_TRUE(canvas->setToolMode(Tool_TangentCircle));
    auto* tool = static_cast<TangentCircleTool*>(canvas->currentTool());
    const QList<TangentCircle>& offered = tool->candidates();
    EXPECT_EQ(offered.size(), 8);
    for (const TangentCircle& k : offered)
        for (Shape* c : circles) {
            const float d = (k.centre - Point2(c->Bounds().x + 10, c->Bounds().y + 10)).length();
            EXPECT_TRUE(std::abs(d - (k.radius + 10)) < 1e-3f || std::abs(d - std::abs(k.radius - 10)) < 1e-3f);
        }
    EXPECT_TRUE(markerOnTop());

    // The circle between the three, clicked where no other offered circle passes near.
    Point2 where;
    float clearance = 0.0f;
    for (int degrees = 0; degrees < 360; degrees += 5) {
        const float a = float(degrees) * float(M_PI) / 180;
        const Point2 p = Point2(30, 25) + Point2(std::cos(a), std::sin(a)) * 15;
        float nearest = 1e9f;
        for (const TangentCircle& k : offered)
            if (std::abs(k.radius - 15) > 1e-3f)
                nearest = std::min(nearest, std::abs((p - k.centre).length() - k.radius));
        if (nearest > clearance) {
            clearance = nearest;
            where = p;
        }
    }
    ASSERT_GT(clearance, 2.0f);
    send(QEvent::MouseMove, at(where.x, where.y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(saveScreenshot(*canvas, QStringLiteral("canvas-tangent-circles")));
    click(at(where.x, where.y));
    ASSERT_EQ(doc().ShapeCount(), 4);
    auto* made = dynamic_cast<EllipseShape*>(doc().LastShape());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsCircle());
    EXPECT_TRUE(boundsNear(made->Bounds(), {15, 10, 30, 30}, 2e-3f));
    EXPECT_EQ(markers(), 0) << "no marker under the circle";
    EXPECT_EQ(selection.selectedShapes(), circles) << "the three stay selected for the next one";
    EXPECT_EQ(tool->candidates().size(), 8);

    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(snap(), before);
}

TEST_F(TangentCircleToolTest, TheMarkerIsPushedOnceAndGoesWithTheToolSwitch)
{
    drawThreeCircles();
    const UndoNode* drawn = undoHistory().newestUndo();
    ASSERT_TRUE(canvas->setToolMode(Tool_TangentCircle));
    EXPECT_EQ(markers(), 1);
    EXPECT_EQ(undoHistory().undoText(), "Generate Tangent Circles");
    // Choosing the tool again (as redoing its marker does) keeps one marker.
    ASSERT_TRUE(canvas->setToolMode(Tool_TangentCircle));
    EXPECT_EQ(markers(), 1);
    ASSERT_TRUE(canvas->setToolMode(Tool_Select));
    EXPECT_EQ(markers(), 0);
    EXPECT_EQ(undoHistory().newestUndo(), drawn);
    EXPECT_FALSE(undoHistory().canRedo());
}

TEST_F(TangentCircleToolTest, WithoutThreeCirclesNothingIsOfferedAndTheStatusLineSaysWhy)
{
    Shape* one = draw(Tool_Ellipse, {0, 0}, {20, 20});
    Shape* rect = draw(Tool_Rectangle, {40, 0}, {60, 20});
    Shape* two = draw(Tool_Ellipse, {20, 40}, {40, 60});
    select({one, rect, two});
    QSignalSpy status(canvas.get(), &EditWindow::statusMessage);
    ASSERT_TRUE(canvas->setToolMode(Tool_TangentCircle));
    auto* tool = static_cast<TangentCircleTool*>(canvas->currentTool());
    EXPECT_TRUE(tool->candidates().isEmpty());
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.takeLast().at(0).toString(), "Select three circles to find the circles that touch all three.");
    click(at(30, 40));
    EXPECT_EQ(doc().ShapeCount(), 3);
}

} // namespace
