#include "cutsettings/CutSetting.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "cutsettings/LayerRecord.h"
#include "shapeops/ShapeBoolean.h"
#include "CoreGui/shapeops/ShapeOpsFixtures.h"
#include "GlobalStateFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Records every polygon handed to the engine, then adds it as usual.
class RecordingClipper : public ClipperLib::Clipper
{
public:
    struct Added {
        ClipperLib::Path path;
        ClipperLib::PolyType type;
        bool closed;
    };
    bool AddPath(const ClipperLib::Path& pg, ClipperLib::PolyType type, bool closed) override
    {
        added.push_back({pg, type, closed});
        return ClipperLib::Clipper::AddPath(pg, type, closed);
    }
    void Clear() override
    {
        added.clear();
        ClipperLib::Clipper::Clear();
    }
    std::vector<Added> added;
};

struct Boolean {
    ShapeBoolean op;
    RecordingClipper* clipper;
    Boolean()
    {
        auto c = std::make_unique<RecordingClipper>();
        clipper = c.get();
        op.clipper = std::move(c);
    }
    std::vector<RecordingClipper::Added>& added() { return clipper->added; }
};

// A 20 x 20 square with a 10 x 10 square hole, both counter-clockwise, as two
// chains of one path.
std::unique_ptr<PathShape> squareWithHole()
{
    auto p = pathfix::polyline(pathfix::square(0, 0, 20), true);
    auto hole = pathfix::polyline(pathfix::square(5, 5, 10), true);
    p->AppendPath(*hole);
    return p;
}

ClipperLib::Path scaled(const QList<Point2>& points)
{
    ClipperLib::Path out;
    for (const Point2& p : points)
        out.push_back({ShapeBoolean::toClipper(p.x), ShapeBoolean::toClipper(p.y)});
    return out;
}

} // namespace

TEST(ShapeBoolean, HoleReachesClipperReversed)
{
    auto shape = squareWithHole();
    ASSERT_GT(shape->SignedArea(), 0.0f);
    Boolean b;
    b.op.subject = shape.get();
    b.op.prepareOperands();
    ASSERT_EQ(b.added().size(), 2u);
    EXPECT_EQ(b.op.subjectPaths.size(), 2);
    for (const auto& a : b.added()) {
        EXPECT_EQ(a.type, ClipperLib::ptSubject);
        EXPECT_TRUE(a.closed);
    }
    const auto& outer = b.added()[0].path;
    const auto& hole = b.added()[1].path;
    EXPECT_EQ(outer, scaled({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}));
    EXPECT_GT(ClipperLib::Area(outer), 0.0);
    EXPECT_LT(ClipperLib::Area(hole), 0.0); // reversed
    EXPECT_EQ(ClipperLib::Area(hole), -100.0 * 4096 * 4096);
    // The source keeps its orientation; only the copies were turned.
    EXPECT_GT(shape->SignedArea(), 0.0f);

    // Silent: no orientation pass, the hole arrives as drawn.
    b.op.silent = true;
    b.op.prepareOperands();
    ASSERT_EQ(b.added().size(), 2u);
    EXPECT_GT(ClipperLib::Area(b.added()[1].path), 0.0);
}

TEST(ShapeBoolean, OperandsGroupsAndLayers)
{
    CutSetting red, blue;
    red.layer->index = 1;
    blue.layer->index = 4;

    GroupShape group;
    auto* a = groupfix::square(0, 0, 10);
    auto* c = groupfix::square(30, 0, 10);
    a->cutSetting = &red;
    c->cutSetting = &blue;
    group.AddChild(a, false);
    group.AddChild(c, false);
    group.transform = XForm(Point2(0, 100));
    auto clip = pathfix::polyline(pathfix::square(0, 0, 1), false); // open: still sent closed
    clip->cutSetting = &blue;

    Boolean b;
    b.op.subject = &group;
    b.op.clip = clip.get();
    b.op.prepareOperands();
    ASSERT_EQ(b.added().size(), 3u);
    EXPECT_EQ(b.added()[0].type, ClipperLib::ptSubject);
    EXPECT_EQ(b.added()[1].type, ClipperLib::ptSubject);
    EXPECT_EQ(b.added()[2].type, ClipperLib::ptClip);
    EXPECT_TRUE(b.added()[2].closed);
    // World coordinates: the group's placement is applied.
    EXPECT_EQ(b.added()[1].path.front(), ClipperLib::IntPoint(30 * 4096, 100 * 4096));
    EXPECT_EQ(b.op.layerUse, (QList<qint32>{0, 1, 0, 0, 2}));

    // The group itself handed to addPaths: each child, and a path of two
    // separate chains gives two polygons.
    b.clipper->Clear();
    auto two = squareWithHole();
    group.AddChild(two.release(), false);
    b.op.addPaths(&group, 1);
    EXPECT_EQ(b.added().size(), 4u);
}

TEST(ShapeBoolean, CoarseFlatteningAndRounding)
{
    auto circle = pathfix::bezierCircle({0, 0}, 20);
    Boolean fine, coarse;
    fine.op.subject = circle.get();
    fine.op.silent = true;
    fine.op.prepareOperands();
    coarse.op.subject = circle.get();
    coarse.op.silent = true;
    coarse.op.coarse = true;
    coarse.op.prepareOperands();
    ASSERT_EQ(fine.added().size(), 1u);
    ASSERT_EQ(coarse.added().size(), 1u);
    EXPECT_LT(coarse.added()[0].path.size(), fine.added()[0].path.size());

    EXPECT_EQ(ShapeBoolean::toClipper(1.0f), 4096);
    EXPECT_EQ(ShapeBoolean::toClipper(0.5f / 4096), 1);
    EXPECT_EQ(ShapeBoolean::toClipper(-0.5f / 4096), -1);
    EXPECT_EQ(ShapeBoolean::toClipper(-2.25f), -9216);
}

namespace {

class ShapeBooleanRun : public GlobalStateFixture
{
protected:
    // Runs the operation on the operands; the result is owned by the test.
    std::unique_ptr<Shape> run(Shape* subject, Shape* clip, int op)
    {
        ShapeBoolean b;
        b.subject = subject;
        b.clip = clip;
        b.execute(op);
        return b.takeResult();
    }
};

} // namespace

TEST_F(ShapeBooleanRun, CircleInsideSquareLeavesOutlineAndHole)
{
    std::unique_ptr<PathShape> square(opsfix::rectPath(0, 0, 40, 40, 2));
    std::unique_ptr<PathShape> circle(opsfix::onLayer(pathfix::bezierCircle({20, 20}, 10), 2));
    const auto result = run(square.get(), circle.get(), int(BooleanOp::Difference));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->GetType(), ShapeKind::Group);
    const QList<PathShape*> paths = opsfix::leafPaths(result.get());
    ASSERT_EQ(paths.size(), 2);
    for (PathShape* p : paths) {
        EXPECT_TRUE(p->IsClosed());
        EXPECT_EQ(p->cutSetting, layerSettingAt(2, false));
    }
    const double expected = 1600.0 - M_PI * 100.0;
    EXPECT_NEAR(opsfix::netArea(result.get()), expected, expected * 0.001);
}

// Two 10 x 10 squares overlapping by 6 x 10.
TEST_F(ShapeBooleanRun, OperationCodes)
{
    struct Case {
        int op;
        double area;
    };
    const Case cases[] = {{0, 40}, {1, 60}, {2, 140}, {3, 80}, {7, 40}, {-1, 40}};
    std::unique_ptr<PathShape> a(opsfix::rectPath(0, 0, 10, 10, 0));
    std::unique_ptr<PathShape> b(opsfix::rectPath(4, 0, 10, 10, 0));
    for (const Case& c : cases) {
        const auto result = run(a.get(), b.get(), c.op);
        ASSERT_TRUE(result) << "code " << c.op;
        EXPECT_NEAR(opsfix::netArea(result.get()), c.area, 0.01) << "code " << c.op;
    }
}

TEST_F(ShapeBooleanRun, ResultLayerHoldsMostOperandPaths)
{
    struct Case {
        int subjectLayer;
        int subjectPaths; // separate squares on the subject's layer
        int clipLayer;
        int expected;
    };
    const Case cases[] = {{3, 1, 1, 1}, {1, 1, 3, 1}, {5, 2, 2, 5}, {4, 1, 4, 4}};
    for (const Case& c : cases) {
        GroupShape subject;
        for (int i = 0; i < c.subjectPaths; ++i)
            subject.AddChild(opsfix::rectPath(20.0f * i, 0, 10, 10, c.subjectLayer), false);
        std::unique_ptr<PathShape> clip(opsfix::rectPath(5, 5, 10, 10, c.clipLayer));
        const auto result = run(&subject, clip.get(), int(BooleanOp::Union));
        ASSERT_TRUE(result);
        for (PathShape* p : opsfix::leafPaths(result.get()))
            EXPECT_EQ(p->cutSetting, layerSettingAt(c.expected, false)) << c.subjectLayer << "/" << c.clipLayer;
    }
}

TEST_F(ShapeBooleanRun, NothingLeftGivesNoResult)
{
    std::unique_ptr<PathShape> small(opsfix::rectPath(2, 2, 5, 5, 0));
    std::unique_ptr<PathShape> big(opsfix::rectPath(0, 0, 10, 10, 0));
    EXPECT_FALSE(run(small.get(), big.get(), int(BooleanOp::Difference)));
    GroupShape empty;
    EXPECT_FALSE(run(&empty, big.get(), int(BooleanOp::Difference)));
    // A union with an operand without paths is the other operand.
    const auto result = run(&empty, big.get(), int(BooleanOp::Union));
    ASSERT_TRUE(result);
    EXPECT_NEAR(opsfix::netArea(result.get()), 100.0, 0.01);
}

// Even-odd inside an operand: where two of its paths overlap is outside it.
TEST_F(ShapeBooleanRun, OverlapInsideOneOperandIsOutside)
{
    GroupShape pair;
    pair.AddChild(opsfix::rectPath(0, 0, 10, 10, 0), false);
    pair.AddChild(opsfix::rectPath(5, 0, 10, 10, 0), false);
    std::unique_ptr<PathShape> far(opsfix::rectPath(50, 0, 10, 10, 0));
    const auto result = run(&pair, far.get(), int(BooleanOp::Union));
    EXPECT_NEAR(opsfix::netArea(result.get()), 100.0 + 100.0, 0.01); // 2 x 50 + 100
    bool inOverlap = false;
    for (PathShape* p : opsfix::leafPaths(result.get()))
        inOverlap = inOverlap || p->ContainsPoint({7.5f, 5.0f});
    EXPECT_FALSE(inOverlap);
}

TEST_F(ShapeBooleanRun, OpenPathCountsAsClosedByItsChord)
{
    std::unique_ptr<PathShape> corner(opsfix::onLayer(pathfix::polyline({{0, 0}, {10, 0}, {10, 10}}, false), 0));
    GroupShape empty;
    const auto result = run(corner.get(), &empty, int(BooleanOp::Union));
    ASSERT_TRUE(result);
    EXPECT_NEAR(opsfix::netArea(result.get()), 50.0, 0.01);
}

// A run of points closer than 0.0125 mm becomes one vertex that stays among
// the run's points (never beyond its last one), and a polygon that shrinks
// to one point is left out instead of becoming an empty path.
TEST_F(ShapeBooleanRun, CloseRunsBecomeOneVertexWithinTheRun)
{
    std::unique_ptr<PathShape> jagged(opsfix::onLayer(
        pathfix::polyline({{0, 0}, {10, 0}, {10.008f, 0.004f}, {10.0f, 0.008f}, {10, 10}, {0, 10}}, true), 0));
    std::unique_ptr<PathShape> speck(opsfix::rectPath(30, 30, 0.004f, 0.004f, 0));
    const auto result = run(jagged.get(), speck.get(), int(BooleanOp::Union));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->GetType(), ShapeKind::Path);
    auto* path = static_cast<PathShape*>(result.get());
    ASSERT_EQ(path->verts.size(), 4);
    EXPECT_TRUE(path->IsClosed());
    for (const PathVert& v : path->verts) {
        EXPECT_LE(v.vx, 10.008f + 0.0005f);
        EXPECT_GE(v.vy, -0.0005f);
    }
    for (int i = 0; i < path->verts.size(); ++i) {
        const Point2 a = path->verts[i].pos();
        const Point2 b = path->verts[(i + 1) % path->verts.size()].pos();
        EXPECT_FALSE(std::abs(a.x - b.x) < 0.0125f && std::abs(a.y - b.y) < 0.0125f) << i;
    }
}

// A coordinate the engine cannot take (beyond its range of about 1.1e15 mm at
// our scale, or not finite), as a damaged file's transform makes, is refused
// before the engine sees it: no result and false, never its exception. The
// same boolean runs sound operands afterwards.
TEST_F(ShapeBooleanRun, CoordinatesBeyondTheEngineRangeAreRefused)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        Point2 far;
        bool runs;
    } cases[] = {
        {"just inside the range", {1.0e14f, 0}, true},
        {"beyond the range", {2.0e15f, 0}, false},
        {"far beyond, negative", {0, -1.0e30f}, false},
        {"infinite", {inf, 0}, false},
        {"not a number", {0, std::nanf("")}, false},
    };
    std::unique_ptr<PathShape> square(opsfix::rectPath(0, 0, 10, 10, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PathShape> wild(opsfix::onLayer(pathfix::polyline({{0, 0}, c.far, {5, 5}}, true), 0));
        for (const bool wildIsSubject : {true, false}) {
            ShapeBoolean b;
            b.subject = wildIsSubject ? wild.get() : square.get();
            b.clip = wildIsSubject ? square.get() : wild.get();
            EXPECT_EQ(b.execute(int(BooleanOp::Union)), c.runs);
            EXPECT_EQ(bool(b.takeResult()), c.runs);
            b.subject = square.get();
            b.clip = nullptr;
            EXPECT_TRUE(b.execute(int(BooleanOp::Union)));
            const auto again = b.takeResult();
            ASSERT_TRUE(again);
            EXPECT_NEAR(opsfix::netArea(again.get()), 100.0, 0.01);
        }
    }
}
