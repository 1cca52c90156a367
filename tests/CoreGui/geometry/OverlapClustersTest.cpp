#include "geometry/OverlapClusters.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QList<Rect2> boxes;
    QList<QList<int>> clusters;
};

} // namespace

TEST(OverlapClusters, GroupsBoxesThatShareAreaDirectlyOrThroughOthers)
{
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one box", {{0, 0, 1, 1}}, {{0}}},
        {"apart", {{0, 0, 1, 1}, {5, 5, 1, 1}}, {{0}, {1}}},
        {"overlapping", {{0, 0, 2, 2}, {1, 1, 2, 2}}, {{0, 1}}},
        {"nested (a letter's counter)", {{0, 0, 10, 10}, {3, 3, 2, 2}}, {{0, 1}}},
        {"touching edges stay apart", {{0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}}, {{0}, {1}, {2}}},
        {"a chain joins its ends", {{0, 0, 2, 1}, {10, 0, 2, 1}, {1.5f, 0, 9, 1}}, {{0, 1, 2}}},
        {"input order kept when sorting moves boxes", {{9, 0, 1, 1}, {0, 0, 1, 1}, {9.5f, 0.5f, 1, 1}},
         {{0, 2}, {1}}},
        {"a horizontal line through a box", {{0, 0, 4, 4}, {-1, 2, 6, 0}}, {{0, 1}}},
        {"a vertical line beside a box", {{0, 0, 4, 4}, {5, -1, 0, 6}}, {{0}, {1}}},
        {"two crossing lines", {{0, 1, 4, 0}, {2, 0, 0, 4}}, {{0, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(overlapClusters(c.boxes), c.clusters) << c.name;
}
