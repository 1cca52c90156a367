#include "shapeops/NestOptimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

struct InsertCase {
    const char* name;
    PackRect freeRect;
    NestSize item;
    bool allowRotate;
    std::optional<PackRect> placement;
    QList<PackRect> freeAfter;
};

void PrintTo(const InsertCase& c, std::ostream* os)
{
    *os << c.name;
}

class PackerInsert : public ::testing::TestWithParam<InsertCase>
{
};

QList<NestItem> itemsOf(const QList<NestSize>& sizes)
{
    QList<NestItem> items;
    for (const NestSize& s : sizes) {
        const PackRect r{s.w, s.h, 0, 0, false};
        items.append({nullptr, r, r, false});
    }
    return items;
}

bool overlap(const PackRect& a, const PackRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Placed items lie inside the extent, do not overlap, and keep their size
// (turned when rotated).
void expectSoundPacking(const QList<NestItem>& items, const NestSize& extent, const NestSize& target)
{
    EXPECT_LE(extent.w, target.w);
    EXPECT_LE(extent.h, target.h);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const NestItem& a = items[i];
        if (!a.placed) {
            EXPECT_EQ(a.placement, PackRect{});
            continue;
        }
        const float w = a.placement.rotated ? a.bounds.h : a.bounds.w;
        const float h = a.placement.rotated ? a.bounds.w : a.bounds.h;
        EXPECT_EQ(a.placement.w, w);
        EXPECT_EQ(a.placement.h, h);
        EXPECT_GE(a.placement.x, 0.0f);
        EXPECT_GE(a.placement.y, 0.0f);
        EXPECT_LE(a.placement.x + a.placement.w, extent.w);
        EXPECT_LE(a.placement.y + a.placement.h, extent.h);
        for (qsizetype j = i + 1; j < items.size(); ++j) {
            if (items[j].placed) {
                EXPECT_FALSE(overlap(a.placement, items[j].placement)) << i << " overlaps " << j;
            }
        }
    }
}

} // namespace

TEST_P(PackerInsert, PlacesIntoTheFreeRectangleAndSplitsAlongTheShorterLeftover)
{
    const InsertCase& c = GetParam();
    GuillotinePacker packer;
    packer.allowRotate = c.allowRotate;
    packer.free = {c.freeRect};
    EXPECT_EQ(packer.insert(c.item), c.placement);
    EXPECT_EQ(packer.free, c.freeAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackerInsert,
    ::testing::Values(
        InsertCase{"TurnedItemFillsTheRectangle", {10, 5, 0, 0}, {5, 10}, true, PackRect{10, 5, 0, 0, true}, {}},
        InsertCase{"NoTurnWithoutRotation", {10, 5, 0, 0}, {5, 10}, false, std::nullopt, {{10, 5, 0, 0}}},
        InsertCase{"EqualLeftoversStayUnturned", {10, 10, 0, 0}, {4, 6}, true, PackRect{4, 6, 0, 0, false},
                   {{6, 10, 4, 0}, {4, 4, 0, 6}}},
        InsertCase{"WideLeftoverKeepsTheFullHeight", {20, 10, 1, 2}, {5, 8}, true, PackRect{5, 8, 1, 2, false},
                   {{15, 10, 6, 2}, {5, 2, 1, 10}}},
        InsertCase{"OneLeftoverBeatsTwo", {10, 6, 0, 0}, {6, 4}, true, PackRect{4, 6, 0, 0, true}, {{6, 6, 4, 0}}},
        InsertCase{"ExactFitLeavesNothing", {3, 7, 2, 2}, {3, 7}, true, PackRect{3, 7, 2, 2, false}, {}},
        InsertCase{"TooLargeEitherWay", {3, 7, 0, 0}, {4, 8}, true, std::nullopt, {{3, 7, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GuillotinePackerTest, NewestFreeRectangleIsTriedFirstAndUsedGrows)
{
    GuillotinePacker packer;
    packer.reset({10, 10});
    ASSERT_TRUE(packer.insert({4, 6})); // leaves A 6x10 at (4,0), then B 4x4 at (0,6)
    const auto second = packer.insert({3, 3}); // B is tried first
    ASSERT_TRUE(second);
    EXPECT_EQ(second->x, 0.0f);
    EXPECT_EQ(second->y, 6.0f);
    EXPECT_EQ(packer.used.w, 4.0f);
    EXPECT_EQ(packer.used.h, 9.0f);
}

TEST(NestOptimizerTest, ItemOfTheTargetsSizeFallsBackToTheWholeTarget)
{
    QList<NestItem> items = itemsOf({{100, 50}});
    const NestSize used = NestOptimizer::Execute(items, {100, 50}, true);
    EXPECT_TRUE(items[0].placed);
    EXPECT_EQ(items[0].placement, (PackRect{100, 50, 0, 0, false}));
    EXPECT_EQ(used.w, 100.0f);
    EXPECT_EQ(used.h, 50.0f);
}

TEST(NestOptimizerTest, MoreItemsThanFitLeavesTheRestUnplacedInsideTheTarget)
{
    QList<NestItem> items = itemsOf(QList<NestSize>(7, NestSize{10, 10}));
    const NestSize target{25, 25};
    const NestSize used = NestOptimizer::Execute(items, target, true);
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const NestItem& i) { return i.placed; }), 4);
    expectSoundPacking(items, used, target);
}

TEST(NestOptimizerTest, ItemsWithoutPerimeterAreLeftUntouchedAndAnEmptyRunPlacesNothing)
{
    QList<NestItem> items = itemsOf({{0, 0}, {-2, 1}});
    items[0].placement.x = 7; // must survive
    const NestSize used = NestOptimizer::Execute(items, {50, 50}, true);
    EXPECT_EQ(used.area(), 0.0f);
    EXPECT_FALSE(items[0].placed);
    EXPECT_EQ(items[0].placement.x, 7.0f);
    EXPECT_FALSE(items[1].placed);
}

TEST(NestOptimizerTest, SearchFindsASmallerContainerThanTheTarget)
{
    QList<NestItem> items = itemsOf(QList<NestSize>(4, NestSize{10, 10}));
    const NestSize target{100, 100};
    const NestSize used = NestOptimizer::Execute(items, target, false);
    for (const NestItem& i : items)
        EXPECT_TRUE(i.placed);
    expectSoundPacking(items, used, target);
    EXPECT_LE(used.area(), 40.0f * 40.0f) << "four 10 mm squares need far less than the target";
}

// Phase A of the container search grows both sides by the same step and is
// bounded by the target's area only, so on a target that is not square it
// can end wider or taller than the target: such a container is never used.
TEST(NestOptimizerTest, RandomItemsNeverOverlapAndNoTargetIsExceeded)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> side(1.0f, 30.0f);
    const QList<NestSize> targets{{150, 150}, {220, 90}, {70, 260}};
    for (int round = 0; round < 60; ++round) {
        QList<NestSize> sizes;
        for (int i = 0; i < 10 + round % 40; ++i)
            sizes.append({side(random), side(random)});
        QList<NestItem> items = itemsOf(sizes);
        const NestSize target = targets[round % 3];
        const NestSize used = NestOptimizer::Execute(items, target, round % 2 == 0);
        SCOPED_TRACE(round);
        expectSoundPacking(items, used, target);
    }
}

TEST(NestOptimizerTest, BrokenTargetsPlaceNothing)
{
    for (const NestSize target : {NestSize{0, 10}, NestSize{-5, 10}, NestSize{std::nanf(""), 10}}) {
        QList<NestItem> items = itemsOf({{1, 1}});
        EXPECT_EQ(NestOptimizer::Execute(items, target, true).area(), 0.0f);
        EXPECT_FALSE(items[0].placed);
    }
}
