#include "shapes/path/ContainerGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct GridQuery {
    Rect2 box;
    float keyAbove = 0.0f;
};

// What findFirst must answer, by looking at every entry: the accepted entry
// of least (key, order) whose box holds the query's and whose key is above
// keyAbove.
int smallestHolder(const std::vector<ContainerGrid::Entry>& entries, const GridQuery& q, bool (*accept)(int))
{
    const ContainerGrid::Entry* best = nullptr;
    for (const ContainerGrid::Entry& e : entries) {
        const bool holds = e.box.x <= q.box.x && e.box.y <= q.box.y && e.box.x + e.box.w >= q.box.x + q.box.w
            && e.box.y + e.box.h >= q.box.y + q.box.h;
        if (!holds || !(e.key > q.keyAbove) || !accept(e.id))
            continue;
        if (!best || e.key < best->key || (e.key == best->key && e.order < best->order))
            best = &e;
    }
    return best ? best->id : -1;
}

bool notThirds(int id)
{
    return id % 3 != 0;
}

} // namespace

// Boxes of many sizes (some over so many cells that they are searched
// beside every cell), keys with many ties, queries taken as the containment
// tree takes them (cell by cell, each cell by ascending key) and shuffled:
// with or without a cursor, every answer is the smallest accepted holder.
TEST(ContainerGrid, FindsTheSmallestAcceptedHolderWithOrWithoutACursor)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const int count : {40, 600, 3000}) {
        // As dense at every count; at the largest the widest boxes lie over
        // more cells than the grid files a box in.
        const float bed = 7.3f * std::sqrt(float(count));
        std::vector<ContainerGrid::Entry> entries;
        for (int id = 0; id < count; ++id) {
            const float side = id % 97 == 0 ? 0.6f * bed : 0.5f + 12.0f * unit(random);
            const Rect2 box(bed * unit(random), bed * unit(random), side, side * (0.5f + unit(random)));
            // Keys from a short list: many entries tie and fall back on their order.
            entries.push_back({box, std::floor(unit(random) * 20.0f), id, id});
        }
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
        ContainerGrid grid;
        grid.build(entries);

        std::vector<GridQuery> queries;
        for (int k = 0; k < 2 * count; ++k) {
            const float side = 0.2f + 3.0f * unit(random);
            queries.push_back({Rect2(bed * unit(random), bed * unit(random), side, side),
                               std::floor(unit(random) * 20.0f) - 0.5f * float(k % 2)});
        }
        std::vector<GridQuery> byCell = queries;
        std::stable_sort(byCell.begin(), byCell.end(), [&](const GridQuery& a, const GridQuery& b) {
            const int ca = grid.cellOf(a.box);
            const int cb = grid.cellOf(b.box);
            return ca != cb ? ca < cb : a.keyAbove < b.keyAbove;
        });
        int found = 0;
        for (const std::vector<GridQuery>* order : {&byCell, &queries}) {
            ContainerGrid::Cursor cursor;
            for (const GridQuery& q : *order) {
                const int expected = smallestHolder(entries, q, notThirds);
                found += expected >= 0;
                auto accept = [](int id) { return notThirds(id); };
                ASSERT_EQ(grid.findFirst(q.box, q.keyAbove, accept), expected) << count;
                ASSERT_EQ(grid.findFirst(q.box, q.keyAbove, accept, &cursor), expected) << count;
            }
        }
        EXPECT_GT(found, count / 2) << "the queries should mostly find a holder";
    }
}
