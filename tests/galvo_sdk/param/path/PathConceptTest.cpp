#include "param/geometry/CalcUtil.h"
#include "param/path/MPointF2d.h"
#include "param/path/MultiPathsConcept.h"

#include <gtest/gtest.h>

using param::CalcUtil;
using param::Matrix2d;
using param::PathF2d;
using param::PathsF2d;
using param::PointF2d;
using param::RectF2d;

namespace {

PathF2d makePath(std::vector<PointF2d> points, uint8_t kind = param::kNewPathKind)
{
    return {std::move(points), kind};
}

} // namespace

TEST(ParamPathConcept, BoundsLeaveOutHelperPaths)
{
    struct Case {
        const char* what;
        PathsF2d paths;
        RectF2d bounds;
    };
    const Case cases[] = {
        {"no paths", {}, {0, 0, -1, -1}},
        {"an empty path", {{makePath({})}}, {0, 0, -1, -1}},
        {"one path", {{makePath({{1, 2}, {4, -1}, {3, 5}})}}, {1, -1, 3, 6}},
        {"two paths", {{makePath({{1, 2}}), makePath({{-2, 0}, {0, 3}})}}, {-2, 0, 3, 3}},
        {"a kind-16 path", {{makePath({{1, 2}}), makePath({{50, 50}}, 16)}}, {1, 2, 0, 0}},
        {"a kind-17 path", {{makePath({{-50, -50}}, 17), makePath({{1, 2}})}}, {1, 2, 0, 0}},
        {"helper paths only", {{makePath({{-50, -50}}, 17)}}, {0, 0, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.paths.bounds(), c.bounds) << c.what;

    EXPECT_EQ(PathF2d{}.kind, 1);
    EXPECT_EQ(makePath({{-50, -50}}, 17).bounds(), (RectF2d{-50, -50, 0, 0}));
    const param::MultiPathsF2d figures{{{makePath({{0, 0}})}}, {}, {{makePath({{2, 3}})}}};
    EXPECT_EQ(figures.bounds(), (RectF2d{0, 0, 2, 3}));
    EXPECT_EQ(param::MultiPathsF2d{}.bounds(), (RectF2d{0, 0, -1, -1}));
}

TEST(ParamPathConcept, TransformMapsEveryPoint)
{
    const Matrix2d turnAndMove = Matrix2d::makeRotate(90, 0, 0).translate(10, 0);
    PathsF2d paths{{makePath({{1, 0}, {2, 0}}), makePath({{0, 1}}, 16)}};
    const RectF2d bounds = paths.transform(turnAndMove);
    EXPECT_NEAR(paths.paths[0].points[0].x, 10, 1e-5);
    EXPECT_NEAR(paths.paths[0].points[0].y, 1, 1e-5);
    EXPECT_NEAR(paths.paths[0].points[1].y, 2, 1e-5);
    EXPECT_NEAR(paths.paths[1].points[0].x, 9, 1e-5);
    EXPECT_NEAR(bounds.x, 10, 1e-5);
    EXPECT_NEAR(bounds.height, 1, 1e-5);

    param::PathConcept<param::MPointF2d> marked{{{1, 1, 7}}};
    const auto markedBounds = marked.transform(Matrix2d::makeScale(2, 3, 0, 0));
    EXPECT_EQ(marked.points[0], (param::MPointF2d{2, 3, 7}));
    EXPECT_EQ(markedBounds, (param::Rect2dConcept<param::MPointF2d>{2, 3, 0, 0}));
}

TEST(ParamPathConcept, ConversionsToThePlainStructures)
{
    // A figure whose only path is a helper takes no room; a lone path measures its points.
    param::UnitPath unit;
    CalcUtil::convertPath(PathsF2d{{makePath({{1, 1}, {3, 3}}, 16)}, 4}, unit);
    EXPECT_EQ(unit.bounds, (RectF2d{0, 0, -1, -1}));
    EXPECT_EQ(unit.kind, 4);
    ASSERT_EQ(unit.paths.size(), 1u);
    EXPECT_EQ(unit.paths[0].kind, 16);
    EXPECT_EQ(unit.paths[0].points[1], (param::PathPoint{3, 3, 0}));

    param::UnitPath lone;
    lone.kind = 9;
    CalcUtil::convertPath(param::PathData{{{1, 1, 5}, {3, 4, 6}}, 16}, lone);
    EXPECT_EQ(lone.bounds, (RectF2d{1, 1, 2, 3}));
    EXPECT_EQ(lone.kind, 9);
    ASSERT_EQ(lone.paths.size(), 1u);
    EXPECT_EQ(lone.paths[0].points[1].aux, 6u);

    param::ShapePath shape;
    CalcUtil::convertPath(lone, shape);
    EXPECT_EQ(shape.bounds, lone.bounds);
    EXPECT_EQ(shape.units.size(), 1u);

    // Figures go out and come back with their points and kinds; the paths already there stay.
    const param::MultiPathsF2d figures{{{makePath({{0, 0}, {1, 2}}, 3)}, 5}, {{makePath({{-4, 1}})}, 6}};
    param::ShapePath out;
    CalcUtil::convertPath(figures, out);
    EXPECT_EQ(out.bounds, (RectF2d{-4, 0, 5, 2}));
    ASSERT_EQ(out.units.size(), 2u);
    EXPECT_EQ(out.units[1].bounds, (RectF2d{-4, 1, 0, 0}));
    param::MultiPathsF2d back{{{makePath({{9, 9}})}, 1}};
    CalcUtil::convertPath(out, back);
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < figures.size(); ++i) {
        EXPECT_EQ(back[i + 1].kind, figures[i].kind);
        ASSERT_EQ(back[i + 1].paths.size(), 1u);
        EXPECT_EQ(back[i + 1].paths[0].kind, figures[i].paths[0].kind);
        EXPECT_EQ(back[i + 1].paths[0].points, figures[i].paths[0].points);
    }

    PathF2d replaced = makePath({{7, 7}, {8, 8}, {9, 9}});
    CalcUtil::convertPath(param::PathData{{{1, 2, 3}}, 2}, replaced);
    EXPECT_EQ(replaced.points, (std::vector<PointF2d>{{1, 2}}));
    EXPECT_EQ(replaced.kind, 2);
}
