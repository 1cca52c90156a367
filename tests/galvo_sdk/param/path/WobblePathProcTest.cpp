#include "param/path/WobblePathProc.h"
#include "param/path/WobbleTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using param::MPointF2d;
using param::PointF2d;
using param::WobbleParam;
using param::WobblePathProc;
using param::WobbleTrack;

namespace {

WobbleParam wobble(int32_t type, float x, float y, float space, bool enable = true)
{
    WobbleParam par;
    par.bEnable = enable;
    par.wobbleType = type;
    par.wobbleDiaX = x;
    par.wobbleDiaY = y;
    par.wobbleSpace = space;
    return par;
}

std::vector<PointF2d> wobbled(const WobbleParam& par, const std::vector<PointF2d>& in)
{
    WobblePathProc proc;
    proc.setWobblePar(par);
    std::vector<PointF2d> out;
    proc.doWobble(in, out);
    return out;
}

} // namespace

TEST(ParamWobblePathProc, GuardLeavesTheOutputAsItWas)
{
    struct Case {
        const char* what;
        WobbleParam par;
        std::vector<MPointF2d> in;
    };
    const std::vector<MPointF2d> line{{0, 0, 0}, {1, 0, 0}};
    const Case cases[] = {
        {"off", wobble(0, 1, 1, 0.5, false), line},
        {"period below the smallest", wobble(0, 1, 1, 0.0009F), line},
        {"no points", wobble(0, 1, 1, 0.5), {}},
        {"one point", wobble(0, 1, 1, 0.5), {{3, 3, 0}}},
        {"all points equal", wobble(0, 1, 1, 0.5), {{3, 3, 0}, {3, 3, 0}, {3, 3, 0}}},
        {"too long for the step", wobble(1, 1, 1, 0.001F), {{0, 0, 0}, {1000, 0, 0}}},
    };
    for (const Case& c : cases) {
        WobblePathProc proc;
        proc.setWobblePar(c.par);
        std::vector<MPointF2d> out{{5, 5, 3}};
        proc.doWobble(c.in, out);
        EXPECT_EQ(out, (std::vector<MPointF2d>{{5, 5, 3}})) << c.what;
    }
    EXPECT_GT(wobbled(wobble(0, 1, 1, 0.001F), {{0, 0}, {0.01F, 0}}).size(), 400u);
    EXPECT_TRUE(wobbled(WobbleParam{}, {{0, 0}, {1, 0}}).empty());
}

TEST(ParamWobblePathProc, SineWaveAlongAStraightLine)
{
    const WobbleTrack track({{0, 0}, {10, 0}}, 1);
    EXPECT_EQ(track.vertices(), (std::vector<PointF2d>{{0, 0}, {1, 0}, {9, 0}, {10, 0}}));
    for (size_t i = 0; i < track.vertices().size(); ++i)
        EXPECT_EQ(track.vertexDirection(i), 0) << i;

    const std::vector<PointF2d> out = wobbled(wobble(1, 1, 2, 1), {{0, 0}, {10, 0}});
    std::vector<float> positions;
    for (float s = 0; s <= 10.0001; s += 1.0F / 48)
        positions.push_back(s);
    ASSERT_EQ(out.size(), positions.size());
    EXPECT_EQ(out.front(), (PointF2d{0, 0}));
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i].x, positions[i], 1e-5) << i;
        EXPECT_NEAR(out[i].y, std::sin(2 * std::numbers::pi * positions[i]), 1e-4) << i;
    }
}

TEST(ParamWobblePathProc, FirstPointOfEachShape)
{
    struct Case {
        int32_t type;
        PointF2d first;
    };
    const Case cases[] = {
        {0, {3, 5}},   // the circle starts a radius across the path
        {2, {3, 4.5F}},
        {3, {3, 4}},   // the figure eights start on the path itself
        {7, {3, 4}},
    };
    for (const Case& c : cases) {
        const std::vector<PointF2d> out = wobbled(wobble(c.type, 2, 1, 1), {{3, 4}, {13, 4}});
        ASSERT_FALSE(out.empty()) << c.type;
        EXPECT_NEAR(out[0].x, c.first.x, 1e-3) << c.type;
        EXPECT_NEAR(out[0].y, c.first.y, 1e-3) << c.type;
    }
    // The loops of the figure eight across the path reach Y to either side; those of the one along
    // it reach only the lemniscate's greatest height, sqrt(1/2) / 2 of Y, aside.
    const auto widest = [](const std::vector<PointF2d>& points) {
        float most = 0;
        for (const PointF2d& p : points)
            most = std::max(most, std::abs(p.y));
        return most;
    };
    EXPECT_NEAR(widest(wobbled(wobble(3, 0.2F, 1, 10), {{0, 0}, {100, 0}})), 1, 0.01);
    EXPECT_NEAR(widest(wobbled(wobble(7, 0.2F, 1, 10), {{0, 0}, {100, 0}})), std::sqrt(0.5) / 2, 0.01);
}

TEST(ParamWobblePathProc, ExtraVerticesAndClosedPaths)
{
    struct Case {
        float length;
        std::vector<PointF2d> vertices;
    };
    const Case cases[] = {
        {1.5F, {{0, 0}, {1.5F, 0}}},
        {2.5F, {{0, 0}, {1, 0}, {2.5F, 0}}},
        {3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    };
    for (const Case& c : cases) {
        const WobbleTrack track({{0, 0}, {c.length, 0}}, 1);
        EXPECT_EQ(track.vertices(), c.vertices) << c.length;
        EXPECT_FLOAT_EQ(track.total(), c.length);
    }

    const WobbleTrack square({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, 1);
    const size_t n = square.vertices().size();
    ASSERT_EQ(n, 13u);
    EXPECT_EQ(square.vertices()[1], (PointF2d{1, 0}));
    EXPECT_EQ(square.vertices()[n - 2], (PointF2d{0, 1}));
    EXPECT_NEAR(square.vertexDirection(0), 315, 1e-3);
    EXPECT_NEAR(square.vertexDirection(n - 1), 315, 1e-3);
    EXPECT_NEAR(square.vertexDirection(6), 135, 1e-3);   // the corner (4, 4)
    const WobbleTrack open({{0, 0}, {4, 0}, {4, 4}}, 1);
    EXPECT_NEAR(open.vertexDirection(0), 0, 1e-3);
    EXPECT_NEAR(open.vertexDirection(open.vertices().size() - 1), 90, 1e-3);
}

TEST(ParamWobblePathProc, MarkedPointsCarryNoAttribute)
{
    WobblePathProc proc;
    proc.setWobblePar(wobble(0, 1, 1, 0.5));
    std::vector<MPointF2d> out{{9, 9, 5}};
    proc.doWobble({{0, 0, 7}, {2, 0, 7}, {2, 2, 7}}, out);
    ASSERT_GT(out.size(), 100u);
    EXPECT_EQ(out[0], (MPointF2d{9, 9, 5}));
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_EQ(out[i].attribute, 0u) << i;
}

TEST(ParamWobblePathProc, TheLastSampleStaysAtTheEndOfAShortPath)
{
    // A flat sine over a path shorter than one unit: every sample lies on the line, in order, and
    // the one just past the end stays there instead of jumping back to the start.
    const std::vector<PointF2d> out = wobbled(wobble(1, 1, 0, 0.001F), {{0, 0}, {0.05F, 0}, {0.1F, 0}});
    ASSERT_GT(out.size(), 4000u);
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_GE(out[i].x, out[i - 1].x - 1e-6) << i;
    EXPECT_NEAR(out.back().x, 0.1, 1e-4);
}
