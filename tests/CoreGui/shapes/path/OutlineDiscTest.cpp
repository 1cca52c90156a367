#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/OutlineDisc.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PointChains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

using Answer = OutlineDisc::Answer;

namespace {

// The chain of a closed polygon as PointChains copies it.
std::vector<Point2> chainOf(const QList<Point2>& points, bool closed = true)
{
    std::vector<Point2> chain(points.begin(), points.end());
    if (closed)
        chain.push_back(points.front());
    return chain;
}

Point2 middleOf(const std::vector<Point2>& chain)
{
    Rect2 box(chain.front());
    for (const Point2& p : chain)
        box.include(p);
    return {box.x + box.w / 2, box.y + box.h / 2};
}

OutlineDisc measured(const std::vector<Point2>& outline)
{
    OutlineDisc disc(middleOf(outline));
    disc.measure(outline);
    return disc;
}

std::span<const Point2> firstOf(const std::vector<Point2>& inner)
{
    return {inner.data(), std::min<size_t>(4, inner.size())};
}

// Whatever the discs answer must be what the full test answers, vertices
// only and in full.
void expectAgrees(const std::vector<Point2>& outline, const std::vector<Point2>& inner, Answer answer,
                  const char* name)
{
    std::optional<Rect2> ends;
    const bool quick = PointChains::contains(outline, inner, firstOf(inner), true, nullptr, ends);
    const bool full = PointChains::contains(outline, inner, firstOf(inner), false, nullptr, ends);
    switch (answer) {
    case Answer::Enclosed:
        EXPECT_TRUE(quick && full) << name;
        break;
    case Answer::FirstOutside:
        EXPECT_FALSE(quick || full) << name;
        break;
    case Answer::FirstInside:
        EXPECT_TRUE(quick) << name;
        break;
    case Answer::Escapes:
        EXPECT_TRUE(quick && !full) << name;
        break;
    case Answer::Leaves:
        EXPECT_FALSE(full) << name;
        break;
    case Answer::Unknown:
        break;
    }
}

Rect2 boundsOf(const std::vector<Point2>& chain)
{
    Rect2 box(chain.front());
    for (const Point2& p : chain)
        box.include(p);
    return box;
}

} // namespace

// Hand-made outlines at the edges of what the discs may say: each case
// checks the answer and that it agrees with the full test.
TEST(OutlineDisc, AnswersAtItsBoundsAgreeWithTheFullTest)
{
    const auto box10 = chainOf(pathfix::square(0, 0, 10));
    const auto circle = chainOf(pathfix::regularPolygon(32, {0, 0}, 10));
    // A C shape whose bounds' middle lies in its notch, outside it.
    const auto cShape = chainOf({{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 7}, {10, 7}, {10, 10}, {0, 10}});
    // A bow tie crossing itself at the middle of its bounds.
    const auto bowTie = chainOf({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    struct Case {
        const char* name;
        std::vector<Point2> outline;
        std::vector<Point2> inner;
        Answer expected;
    };
    const Case cases[] = {
        {"small square in the middle", box10, chainOf(pathfix::square(4, 4, 2)), Answer::Enclosed},
        {"circle well inside a circle", circle, chainOf(pathfix::regularPolygon(27, {1, 1}, 6)), Answer::Enclosed},
        {"first vertices near the middle, a corner on the edge", box10,
         chainOf({{5, 5}, {5.5f, 5}, {5.5f, 5.5f}, {5, 5.5f}, {10, 10}}), Answer::FirstInside},
        {"an inner corner a hair inside the edge", box10, chainOf({{5, 5}, {6, 5}, {6, 6}, {5, 6}, {9.999f, 9.999f}}),
         Answer::FirstInside},
        {"first vertices near the middle, a corner beyond every vertex", box10,
         chainOf({{5, 5}, {5.5f, 5}, {5.5f, 5.5f}, {5, 5.5f}, {12, 12}}), Answer::Escapes},
        {"first vertices at the edge, a corner beyond every vertex", circle,
         chainOf({{9.97f, 0}, {9.98f, 0.1f}, {9.97f, 0.2f}, {9.96f, 0.3f}, {12, 3}}), Answer::Leaves},
        {"first vertex beyond every vertex", circle, chainOf(pathfix::square(10.5f, -1, 1)), Answer::FirstOutside},
        {"first vertex just beyond the farthest vertex", circle, chainOf({{10.001f, 0}, {9, 0}, {9, 1}}),
         Answer::Unknown},
        {"inner in the notch of a C", cShape, chainOf(pathfix::square(4.5f, 4.5f, 1)), Answer::FirstOutside},
        {"inner in an arm of a C", cShape, chainOf(pathfix::square(1, 1, 1)), Answer::Unknown},
        {"bow tie about its crossing", bowTie, chainOf(pathfix::square(4.9f, 4.9f, 0.2f)), Answer::Unknown},
        {"inner on the outline", box10, chainOf({{0, 5}, {5, 5}, {5, 6}}), Answer::Unknown},
    };
    for (const Case& c : cases) {
        const OutlineDisc disc = measured(c.outline);
        const Answer answer = disc.answer(c.inner, firstOf(c.inner));
        EXPECT_EQ(int(answer), int(c.expected)) << c.name;
        expectAgrees(c.outline, c.inner, answer, c.name);
        const Rect2 bounds = boundsOf(c.inner);
        EXPECT_EQ(int(disc.answer(c.inner, firstOf(c.inner), &bounds)), int(answer)) << c.name << ", with bounds";
    }
}

TEST(OutlineDisc, AnswersNothingUnmeasuredOrForVerticesThatAreNotFiniteOrMissing)
{
    const auto box10 = chainOf(pathfix::square(0, 0, 10));
    const auto inner = chainOf(pathfix::square(4, 4, 2));
    EXPECT_EQ(int(OutlineDisc({5, 5}).answer(inner, firstOf(inner))), int(Answer::Unknown));
    const OutlineDisc disc = measured(box10);
    ASSERT_EQ(int(disc.answer(inner, firstOf(inner))), int(Answer::Enclosed));
    for (const Point2 odd : {Point2(NAN, 5), Point2(5, INFINITY)}) {
        const Point2 first[] = {{5, 5}, odd};
        EXPECT_EQ(int(disc.answer(inner, first)), int(Answer::Unknown));
    }
    const auto line = chainOf({{0, 0}, {10, 0}}, false);
    EXPECT_EQ(int(measured(line).answer(inner, firstOf(inner))), int(Answer::Unknown));
    // Without first vertices the full test counts none: a point beyond every
    // vertex tells nothing then.
    const auto far = chainOf(pathfix::square(20, 20, 2));
    EXPECT_EQ(int(disc.answer(far, {})), int(Answer::Unknown));
}

// Jagged and regular outlines, open and closed, some with segments without
// length, far from the origin too, against inner outlines scattered over
// and around them, many near their edges: every answer the discs give is
// the full test's, the same with the inner outline's bounds as without, and
// they give each kind of answer often enough to tell.
TEST(OutlineDisc, AgreesWithTheFullTestOnScatteredOutlines)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int told[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 60; ++k) {
        const Point2 centre(k % 3 == 0 ? 250.0f : 20.0f, k % 2 == 0 ? 180.0f : 15.0f);
        const float radius = 1.0f + 9.0f * unit(random);
        QList<Point2> points = pathfix::regularPolygon(3 + k % 37, centre, radius);
        if (k % 4 == 1) {
            for (Point2& p : points)
                p = centre + (p - centre) * (0.6f + 0.4f * unit(random));
        }
        if (k % 7 == 3) {
            // Repeated points: segments without length, at even and odd places.
            points.insert(2, points[1]);
            points.insert(5, points[4]);
        }
        const auto outline = chainOf(points, k % 5 != 0);
        const OutlineDisc disc = measured(outline);
        for (int i = 0; i < 40; ++i) {
            const Point2 at = centre + Point2(unit(random) - 0.5f, unit(random) - 0.5f) * (2.4f * radius);
            const auto inner = chainOf(pathfix::regularPolygon(3 + i % 30, at, radius * (0.05f + 0.6f * unit(random))));
            const Answer answer = disc.answer(inner, firstOf(inner));
            ++told[int(answer)];
            expectAgrees(outline, inner, answer, "scattered");
            const Rect2 bounds = boundsOf(inner);
            ASSERT_EQ(int(disc.answer(inner, firstOf(inner), &bounds)), int(answer)) << "with bounds";
        }
    }
    EXPECT_GE(told[int(Answer::Enclosed)], 50);
    EXPECT_GE(told[int(Answer::FirstInside)], 20);
    EXPECT_GE(told[int(Answer::FirstOutside)], 50);
    EXPECT_GE(told[int(Answer::Escapes)], 50);
    EXPECT_GE(told[int(Answer::Leaves)], 50);
    EXPECT_GE(told[int(Answer::Unknown)], 50);
}
