#include "shapeops/TrimPathStretch.h"

#include "CoreGui/shapeops/ShapeOpsFixtures.h"
#include "GlobalStateFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TrimPathStretchTest : public GlobalStateFixture
{
protected:
    void TearDown() override
    {
        qDeleteAll(out);
        GlobalStateFixture::TearDown();
    }
    QList<Shape*> out;
};

TrimCut at(float x, float y, int position, float t)
{
    return {{x, y}, position, t};
}

} // namespace

TEST_F(TrimPathStretchTest, MiddleOfALineLeavesBothEnds)
{
    std::unique_ptr<PathShape> line(opsfix::linePath({0, 0}, {30, 0}, 0));
    trimPathStretch(out, *line, at(9, 0, 0, 0.3f), at(18, 0, 0, 0.6f), {0}, false);
    ASSERT_EQ(out.size(), 2);
    EXPECT_NEAR(out[0]->Bounds().w + out[1]->Bounds().w, 21.0, 1e-4);
    for (Shape* s : out)
        EXPECT_EQ(static_cast<PathShape*>(s)->prims.size(), 1);
}

TEST_F(TrimPathStretchTest, EndOfALineLeavesOnePieceEndingAtTheCut)
{
    std::unique_ptr<PathShape> line(opsfix::linePath({0, 0}, {30, 0}, 0));
    trimPathStretch(out, *line, at(9, 0, 0, 0.3f), at(30, 0, 0, 1.0f), {0}, false);
    ASSERT_EQ(out.size(), 1);
    EXPECT_NEAR(out[0]->Bounds().w, 9.0, 1e-4);
}

// Across the corner of a square, wrapping over the chain's end: one open
// path from one cut round to the other.
TEST_F(TrimPathStretchTest, ClosedOutlineCutTwiceLeavesOneOpenPath)
{
    std::unique_ptr<PathShape> square(opsfix::rectPath(0, 0, 10, 10, 0));
    trimPathStretch(out, *square, at(0, 5, 3, 0.5f), at(5, 0, 0, 0.5f), {0, 1, 2, 3}, true);
    ASSERT_EQ(out.size(), 1);
    auto* rest = static_cast<PathShape*>(out[0]);
    EXPECT_FALSE(rest->IsClosed());
    EXPECT_FALSE(rest->HasMultipleSubpaths());
    EXPECT_EQ(rest->prims.size(), 4);
    EXPECT_NEAR(rest->PathLength(), 30.0, 1e-4);
}

// Both cuts on one primitive, the first after the second: only the piece
// between them remains (what moving a stretch to another layer keeps).
TEST_F(TrimPathStretchTest, LongWayRoundKeepsThePieceBetween)
{
    std::unique_ptr<PathShape> square(opsfix::rectPath(0, 0, 10, 10, 0));
    trimPathStretch(out, *square, at(8, 0, 0, 0.8f), at(2, 0, 0, 0.2f), {0, 1, 2, 3}, true);
    ASSERT_EQ(out.size(), 1);
    EXPECT_NEAR(out[0]->Bounds().x, 2.0, 1e-5);
    EXPECT_NEAR(out[0]->Bounds().w, 6.0, 1e-5);
}

TEST_F(TrimPathStretchTest, CurveIsSplitAtTheCuts)
{
    std::unique_ptr<PathShape> circle(opsfix::onLayer(pathfix::bezierCircle({0, 0}, 10), 0));
    const float s = 10.0f * float(M_SQRT1_2);
    // Half of the first quarter and half of the second go.
    trimPathStretch(out, *circle, at(s, s, 0, 0.5f), at(-s, s, 1, 0.5f), {0, 1, 2, 3}, true);
    ASSERT_EQ(out.size(), 1);
    auto* rest = static_cast<PathShape*>(out[0]);
    EXPECT_EQ(rest->prims.size(), 4);
    EXPECT_NEAR(rest->PathLength(), 2 * M_PI * 10 * 0.75, 0.05);
    EXPECT_NEAR(rest->Bounds().y + rest->Bounds().h, s, 1e-3);
}
