// Where the previewed head is at a play time: passes, travel back between the
// passes of an open path, travel into the next path.
#include "GlobalStateFixture.h"
#include "canvas/PreviewModel.h"
#include "canvas/PreviewTimeline.h"
#include "cutsettings/CutSetting.h"
#include "shapes/path/PathShape.h"

#include <cmath>

namespace {

constexpr double Rapid = 20.0; // mm/s

class PreviewTimelineTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        layer.Params().speed = 10.0f;
        layer.Params().numPasses = 2;
        // Open: (0, 0) -> (10, 0) -> (10, 10), two passes of 2 s each with a
        // travel of 10 * sqrt(2) mm back to the start between them.
        open.verts.append(PathVert(Point2(0, 0)));
        open.verts.append(PathVert(Point2(10, 0)));
        open.verts.append(PathVert(Point2(10, 10)));
        open.prims.append(PathPrim(PathPrim::Line, 0, 1));
        open.prims.append(PathPrim(PathPrim::Line, 1, 2));
        open.cutSetting = &layer;
        // Then one line 20 mm further right, reached by a 20 mm travel (1 s).
        single.verts.append(PathVert(Point2(30, 10)));
        single.verts.append(PathVert(Point2(30, 20)));
        single.prims.append(PathPrim(PathPrim::Line, 0, 1));
        single.cutSetting = &once;
        once.Params().speed = 10.0f;
        model.build({&open, &single}, QPointF(0, 0), PreviewModel::Curves::Chords);
        timeline.build(model, Rapid);
    }

    CutSetting layer, once;
    PathShape open, single;
    PreviewModel model;
    PreviewTimeline timeline;
};

} // namespace

TEST_F(PreviewTimelineTest, HeadPassAndPrimitiveFollowThePlayTime)
{
    const double back = std::sqrt(200.0) / Rapid;
    const double secondPass = 2.0 + back;
    const double next = secondPass + 2.0;
    EXPECT_NEAR(timeline.duration(), next + 1.0 + 1.0, 1e-9);
    struct Case {
        double t;
        int entry, pass, primitive;
        qsizetype done;
        QPointF head;
        bool cutting;
    };
    const Case cases[] = {
        {0.5, 0, 0, 0, 0, {5, 0}, true},
        {1.5, 0, 0, 1, 1, {10, 5}, true},
        {2.0 + back / 2, 0, 1, 0, 2, {5, 5}, false}, // travelling back for the second pass
        {secondPass + 0.5, 0, 1, 0, 2, {5, 0}, true},
        {next + 0.5, 1, 0, 0, 2, {20, 10}, false}, // on the travel into the next path
        {next + 1.5, 1, 0, 0, 2, {30, 15}, true},
        {1000.0, 1, 0, 0, 3, {30, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const PreviewTimeline::Position p = timeline.at(c.t);
        EXPECT_EQ(p.entry, c.entry);
        EXPECT_EQ(p.pass, c.pass);
        EXPECT_EQ(p.primitive, c.primitive);
        EXPECT_EQ(p.doneSegments, c.done);
        EXPECT_NEAR(p.head.x(), c.head.x(), 1e-6);
        EXPECT_NEAR(p.head.y(), c.head.y(), 1e-6);
        EXPECT_EQ(p.cutting, c.cutting);
    }
}

TEST_F(PreviewTimelineTest, ASegmentStartsWhereItsFirstPassReachesIt)
{
    ASSERT_EQ(model.segmentCount(), 3);
    EXPECT_NEAR(timeline.timeOfSegment(1), 1.0, 1e-9);
    EXPECT_NEAR(timeline.timeOfSegment(2), 2.0 + std::sqrt(200.0) / Rapid + 2.0 + 1.0, 1e-9);
    const PreviewTimeline::Position p = timeline.atSegment(2);
    EXPECT_EQ(p.entry, 1);
    EXPECT_EQ(p.primitive, 0);
    EXPECT_EQ(p.head, QPointF(30, 10));
    EXPECT_EQ(model.travelLength(), 20.0); // the travel back between passes is not drawn
}
