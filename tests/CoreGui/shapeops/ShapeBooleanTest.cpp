#include "cutsettings/CutSetting.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "cutsettings/LayerRecord.h"
#include "shapeops/ShapeBoolean.h"

#include <gtest/gtest.h>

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
