#include "shapeops/ShapeJoiner.h"

#include "CoreGui/shapes/GroupFixtures.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ShapeJoiner, SharesTheInputAndDeletesOnlyWhatItMade)
{
    std::unique_ptr<Shape> input(groupfix::square(0, 0, 1));
    QList<Shape*> list{input.get()};
    {
        ShapeJoiner joiner;
        EXPECT_TRUE(joiner.showProgress);
        EXPECT_TRUE(joiner.undoable);
        EXPECT_EQ(joiner.tolerance, 0.25f);
        joiner.setShapes(list);
        EXPECT_TRUE(joiner.shapes.isSharedWith(list));
        EXPECT_EQ(joiner.shapes, list);
        joiner.consumed.insert(input.get());
        joiner.created.insert(groupfix::square(0, 0, 2)); // left over from a cancelled join
    }
    EXPECT_EQ(list.size(), 1); // the caller's list and shape survive
    EXPECT_EQ(input->GetType(), ShapeKind::Path);
}
