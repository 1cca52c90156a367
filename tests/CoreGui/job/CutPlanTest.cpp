#include "job/CutPlan.h"
#include "CoreGui/shapes/path/PathFixtures.h"

#include <gtest/gtest.h>

#include <memory>

// A pass set owns its later-pass paths: deleting it must run their
// destructors, which give back the geometry they share with other paths.
TEST(ScanPassSet, DeletingTheSetReleasesTheLaterPassesLists)
{
    const auto original = pathfix::polyline(pathfix::square(0, 0, 10), true);
    auto set = std::make_unique<ScanPassSet>();
    set->laterPasses.append(static_cast<PathShape*>(original->Clone()));
    set->laterPasses.append(static_cast<PathShape*>(original->Clone()));
    ASSERT_EQ(original->verts.useCount(), 3);
    set.reset();
    EXPECT_EQ(original->verts.useCount(), 1);
    EXPECT_EQ(original->prims.useCount(), 1);
}
