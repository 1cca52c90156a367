#include "param/shape/segments/ArcSegment.h"
#include "param/shape/segments/BezierSegment.h"
#include "param/shape/segments/CardinalSplineSegment.h"
#include "param/shape/segments/LineSegment.h"
#include "param/shape/segments/NURBSSegment.h"
#include "support/CountingHub.h"
#include "support/DebianTools.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

#include <memory>

using param::ArcParamType;
using param::ArcSegment;
using param::BezierSegment;
using param::CardinalSplineSegment;
using param::LineSegment;
using param::NURBSSegment;
using param::PointF2d;
using param::SegmentBase;
using param::SegmentType;
using param::SeriObject;
using utils::ErrorResponseType;

namespace {

// What jq reads of the saved text equals the wanted JSON, members in the same order.
bool jqReadsAs(const std::string& savedText, const std::string& wanted)
{
    return kittest::run("printf '%s' '" + savedText + "' | jq -e --argjson want '" + wanted +
                        "' '. == $want and keys_unsorted == ($want | keys_unsorted)' >/dev/null");
}

std::shared_ptr<SegmentBase> lineSegment(PointF2d start, PointF2d end)
{
    auto segment = std::make_shared<LineSegment>();
    segment->start = start;
    segment->end = end;
    return segment;
}

std::shared_ptr<SegmentBase> arc(ArcParamType kind, PointF2d start, PointF2d middle, PointF2d end, float bulge)
{
    auto segment = std::make_shared<ArcSegment>(kind);
    segment->start = start;
    segment->arc = middle;
    segment->end = end;
    segment->bulge = bulge;
    return segment;
}

std::shared_ptr<SegmentBase> nurbs()
{
    auto segment = std::make_shared<NURBSSegment>();
    segment->degree = 2;
    segment->controlPoints.points = {{0, 0, 3}, {1, 2, 0.5F}, {4, 0, 2}};
    segment->controlPoints.kind = 7;
    segment->knots = {0, 0, 0, 1, 1, 1};
    return segment;
}

std::shared_ptr<SegmentBase> cardinal()
{
    auto segment = std::make_shared<CardinalSplineSegment>();
    segment->tension = 0.25F;
    segment->knots.points = {{1, 1}, {2, 3}};
    return segment;
}

} // namespace

TEST(ParamSegments, SaveTheStoredFormsAndReadBackAsTheirKind)
{
    if (!kittest::haveTool("jq"))
        GTEST_SKIP() << "jq is not installed";
    kittest::CountingHub hub;
    struct Case {
        const char* what;
        std::shared_ptr<SegmentBase> segment;
        const char* json;
    };
    const Case cases[] = {
        {"a line", lineSegment({0, 0}, {10, 5}), R"({"type": 1, "start": {"x": 0, "y": 0}, "end": {"x": 10, "y": 5}})"},
        {"a quadratic Bezier segment", std::make_shared<BezierSegment>(2, PointF2d{0, 0}, PointF2d{5, 10}, PointF2d{10, 0}, PointF2d{7, 7}),
         R"({"type": 3, "degree": 2, "points": [[0, 0], [5, 10], [10, 0]]})"},
        {"an arc by three points", arc(ArcParamType::ThreePoints, {0, 0}, {1, 1}, {2, 0}, 9),
         R"({"type": 2, "paramType": 1, "start": {"x": 0, "y": 0}, "arc": {"x": 1, "y": 1}, "end": {"x": 2, "y": 0}})"},
        {"an arc by its bulge", arc(ArcParamType::Bulge, {0, 0}, {1, 1}, {2, 0}, 0.5F),
         R"({"type": 2, "paramType": 2, "start": {"x": 0, "y": 0}, "end": {"x": 2, "y": 0}, "bulge": 0.5})"},
        {"a NURBS curve without its weights", nurbs(),
         R"({"type": 4, "degree": 2, "controlPoints": [{"x": 0, "y": 0}, {"x": 1, "y": 2}, {"x": 4, "y": 0}],
             "knots": [0, 0, 0, 1, 1, 1]})"},
        {"a cardinal spline", cardinal(), R"({"type": 5, "tension": 0.25, "knots": [{"x": 1, "y": 1}, {"x": 2, "y": 3}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SeriObject json = kittest::saved(*c.segment);
        EXPECT_TRUE(jqReadsAs(json.stringfy(), c.json)) << json.stringfy();

        // The factory reads the stored example back as the kind it names.
        const std::shared_ptr<SegmentBase> back = SegmentBase::createSegment(kittest::parsed(c.json));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->type, c.segment->type);
        EXPECT_EQ(kittest::savedText(*back), json.stringfy());
    }
    EXPECT_EQ(hub.count(), 0u);
}

TEST(ParamSegments, FactoriesMakeOnlyTheKindsTheTypeNames)
{
    kittest::CountingHub hub;
    struct Case {
        int type;
        bool made;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto segment = SegmentBase::createSegment(static_cast<SegmentType>(c.type));
        ASSERT_EQ(bool(segment), c.made);
        if (segment) {
            EXPECT_EQ(static_cast<int>(segment->type), c.type);
        }
    }
    const auto arcMade = std::dynamic_pointer_cast<ArcSegment>(SegmentBase::createSegment(SegmentType::Arc));
    ASSERT_TRUE(arcMade);
    EXPECT_EQ(arcMade->paramType, ArcParamType::ThreePoints);
    EXPECT_TRUE(std::dynamic_pointer_cast<CardinalSplineSegment>(SegmentBase::createSegment(SegmentType::CardinalSpline)));
    EXPECT_EQ(std::make_shared<BezierSegment>()->degree(), 0u);
    EXPECT_EQ(std::make_shared<NURBSSegment>()->controlPoints.kind, 1);
    EXPECT_EQ(std::make_shared<CardinalSplineSegment>()->knots.kind, 1);

    // A stored object makes a segment only when it names a kind that loads from it.
    const char* refused[] = {
        R"({"start": {"x": 0, "y": 0}, "end": {"x": 10, "y": 5}})",
        R"({"type": 6, "start": {"x": 0, "y": 0}})",
        R"({"type": "1", "start": {"x": 0, "y": 0}, "end": {"x": 1, "y": 1}})",
        R"({"type": 1, "start": {"x": 0}, "end": {"x": 1, "y": 1}})",
        R"({"type": 3, "degree": 3, "points": [[0, 0], [1, 1], [2, 2]]})",
        R"({"type": 2, "paramType": 3})",
    };
    for (const char* json : refused)
        EXPECT_FALSE(SegmentBase::createSegment(kittest::parsed(json))) << json;
    const auto loaded = std::dynamic_pointer_cast<LineSegment>(
        SegmentBase::createSegment(kittest::parsed(R"({"type": 1, "start": {"x": 1, "y": 2}, "end": {"x": 10, "y": 5}})")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->start, (PointF2d{1, 2}));
    EXPECT_EQ(loaded->end, (PointF2d{10, 5}));
}

TEST(ParamSegments, AnArcReadsAndWritesOnlyTheMembersOfItsForm)
{
    kittest::CountingHub hub;
    ArcSegment bulge(ArcParamType::Bulge);
    EXPECT_EQ(bulge.load(kittest::parsed(
                  R"({"paramType": 2, "start": {"x": 1, "y": 1}, "arc": {"x": 8, "y": 8}, "end": {"x": 3, "y": 1}, "bulge": -1})")),
              SdkError::Success);
    EXPECT_EQ(bulge.end, (PointF2d{3, 1}));
    EXPECT_EQ(bulge.arc, (PointF2d{0, 0})) << "the three-point member is not read";
    EXPECT_EQ(bulge.bulge, -1);
    EXPECT_EQ(kittest::saved(bulge).keys(), (std::vector<std::string>{"type", "paramType", "start", "end", "bulge"}));

    // The stored paramType decides the form.
    ArcSegment switched(ArcParamType::Bulge);
    EXPECT_EQ(switched.load(kittest::parsed(R"({"paramType": 1, "start": {"x": 1, "y": 1}, "arc": {"x": 2, "y": 2},
                                               "end": {"x": 3, "y": 1}})")),
              SdkError::Success);
    EXPECT_EQ(switched.paramType, ArcParamType::ThreePoints);
    EXPECT_EQ(switched.arc, (PointF2d{2, 2}));

    // No form: refused without a report, on the way in and out.
    ArcSegment none(static_cast<ArcParamType>(3));
    SeriObject out(utils::JsonSave::instance);
    EXPECT_EQ(none.save(out), SdkError::NotSupported);
    EXPECT_EQ(out.keys(), (std::vector<std::string>{"type", "paramType"}));
    ArcSegment in;
    EXPECT_EQ(in.load(kittest::parsed(R"({"paramType": 7, "start": {"x": 1, "y": 1}})")), SdkError::NotSupported);
    EXPECT_EQ(in.start, (PointF2d{0, 0}));
    EXPECT_EQ(hub.count(), 0u);
}

TEST(ParamSegments, ABezierLoadChecksTheDegreeAgainstItsPoints)
{
    const PointF2d old{9, 9};
    struct Case {
        const char* json;
        ErrorResponseType answer;
        SdkError result;
        size_t degree;  // 3 when the segment stays as it was
        std::vector<PointF2d> points;
        std::vector<SdkError> offered;
    };
    const std::vector<PointF2d> unchanged{old, old, old, old};
    const auto NotFound = SdkError::NotFound, WrongType = SdkError::WrongType;
    const Case cases[] = {
        {R"({"degree": 3, "points": [[0, 0], [1, 1], [2, 2]]})", ErrorResponseType::Abort, SdkError::ParseError, 3, unchanged, {}},
        {R"({"degree": 4, "points": [[0, 0], [1, 1], [2, 2], [3, 3], [4, 4]]})", ErrorResponseType::Abort, SdkError::ParseError, 3,
         unchanged, {}},
        {R"({"degree": 1, "points": [[5], [7, 8, 99]]})", ErrorResponseType::Abort, SdkError::Success, 1,
         {{5, 9}, {7, 8}, old, old}, {}},
        {R"({"points": [[0, 0], [1, 1], [2, 2]]})", ErrorResponseType::Ignore, SdkError::Success, 2,
         {{0, 0}, {1, 1}, {2, 2}, old}, {NotFound}},
        {R"({"points": [[0, 0], [1, 1], [2, 2]]})", ErrorResponseType::Abort, NotFound, 3, unchanged, {NotFound}},
        {R"({"points": []})", ErrorResponseType::Ignore, SdkError::ParseError, 3, unchanged, {NotFound}},
        {R"({"points": [[0, 0], [1, 1], [2, 2], [3, 3], [4, 4]]})", ErrorResponseType::Ignore, SdkError::ParseError, 3, unchanged,
         {NotFound}},
        {R"({})", ErrorResponseType::Ignore, SdkError::ParseError, 3, unchanged, {NotFound, NotFound}},
        {R"({"degree": 2})", ErrorResponseType::Ignore, SdkError::Success, 3, unchanged, {NotFound}},
        {R"({"degree": 2})", ErrorResponseType::Abort, NotFound, 3, unchanged, {NotFound}},
        {R"({"degree": 1, "points": [3, [7, 8]]})", ErrorResponseType::Ignore, SdkError::Success, 1, {old, {7, 8}, old, old},
         {WrongType}},
        {R"({"degree": 1, "points": [["a", 2], [7, 8]]})", ErrorResponseType::Ignore, SdkError::Success, 1,
         {old, {7, 8}, old, old}, {WrongType}},
        {R"({"degree": 1, "points": [[1, "b"], [7, 8]]})", ErrorResponseType::Abort, WrongType, 1, {{1, 9}, old, old, old},
         {WrongType}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        kittest::CountingHub hub(c.answer);
        BezierSegment segment(3, old, old, old, old);
        EXPECT_EQ(segment.load(kittest::parsed(c.json)), c.result);
        EXPECT_EQ(segment.degree(), c.degree);
        EXPECT_EQ(std::vector<PointF2d>(segment.data(), segment.data() + 4), c.points);
        EXPECT_EQ(hub.offered(), c.offered);
    }
}

TEST(ParamSegments, CurveListsAreReplacedWholeOrKept)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    // Weights are not stored: a round trip gives every control point weight 1 and the list kind 1.
    const auto original = std::dynamic_pointer_cast<NURBSSegment>(nurbs());
    const auto back = std::dynamic_pointer_cast<NURBSSegment>(SegmentBase::createSegment(kittest::saved(*original)));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->controlPoints.points.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back->controlPoints.points[i].weight, 1);
        EXPECT_EQ(back->controlPoints.points[i].x, original->controlPoints.points[i].x);
        EXPECT_EQ(back->controlPoints.points[i].y, original->controlPoints.points[i].y);
    }
    EXPECT_EQ(back->controlPoints.kind, 1);
    EXPECT_EQ(back->knots, original->knots);
    EXPECT_EQ(back->degree, 2u);
    EXPECT_EQ(hub.count(), 0u);

    // One control point without "y" keeps the old list; the knots after it still load.
    NURBSSegment kept = *original;
    EXPECT_EQ(kept.load(kittest::parsed(R"({"degree": 1, "controlPoints": [{"x": 1, "y": 1}, {"x": 2}], "knots": [5, 6]})")),
              SdkError::Success);
    EXPECT_EQ(kept.controlPoints.points, original->controlPoints.points);
    EXPECT_EQ(kept.controlPoints.kind, 7);
    EXPECT_EQ(kept.knots, (std::vector<float>{5, 6}));
    EXPECT_EQ(kept.degree, 1u);
    EXPECT_EQ(hub.offered(), (std::vector<SdkError>{SdkError::NotFound}));

    hub.reset();
    hub.answer(ErrorResponseType::Abort);
    CardinalSplineSegment spline = *std::dynamic_pointer_cast<CardinalSplineSegment>(cardinal());
    spline.knots.kind = 4;
    EXPECT_EQ(spline.load(kittest::parsed(R"({"tension": 0.75, "knots": [{"x": 1, "y": 1}, {"x": 2, "y": "3"}]})")),
              SdkError::WrongType);
    EXPECT_EQ(spline.tension, 0.75F);
    EXPECT_EQ(spline.knots.points, (std::vector<PointF2d>{{1, 1}, {2, 3}}));
    EXPECT_EQ(spline.knots.kind, 4);
    EXPECT_EQ(spline.load(kittest::parsed(R"({"tension": 0.5, "knots": [{"x": -1, "y": 0}]})")), SdkError::Success);
    EXPECT_EQ(spline.knots.points, (std::vector<PointF2d>{{-1, 0}}));
    EXPECT_EQ(spline.knots.kind, 1);

    // A copy owns its lists.
    CardinalSplineSegment copy = spline;
    copy.knots.points[0].x = 50;
    EXPECT_EQ(spline.knots.points[0].x, -1);
}
