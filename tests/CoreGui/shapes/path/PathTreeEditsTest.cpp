#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathTree.h"

#include <gtest/gtest.h>

namespace {

TEST(PathTreeEditsTest, CopyIsIndependentAndRemovalHandsChildrenToTheParent)
{
    std::unique_ptr<PathShape> squares[3];
    QList<Shape*> shapes;
    for (int i = 0; i < 3; ++i) {
        const float s = 30.0f - 10.0f * float(i);
        squares[i] = pathfix::polyline(pathfix::square(-s / 2, -s / 2, s), true);
        shapes.append(squares[i].get());
    }
    PathTree tree;
    tree.build(shapes, false, false, true);
    ASSERT_EQ(tree.nodeOf(squares[2].get())->parent->shape, squares[1].get());

    PathTree copy(tree);
    ASSERT_EQ(copy.nodes.size(), 3);
    EXPECT_NE(copy.nodeOf(squares[1].get()), tree.nodeOf(squares[1].get()));
    EXPECT_TRUE(copy.removeShape(squares[1].get()));
    EXPECT_FALSE(copy.removeShape(squares[1].get()));
    PathTreeNode* outer = copy.nodeOf(squares[0].get());
    EXPECT_EQ(copy.nodeOf(squares[2].get())->parent, outer);
    EXPECT_EQ(outer->children, QList<PathTreeNode*>{copy.nodeOf(squares[2].get())});
    // The source tree is untouched.
    EXPECT_EQ(tree.nodeOf(squares[2].get())->parent->shape, squares[1].get());

    auto other = pathfix::polyline(pathfix::square(0, 0, 1), true);
    EXPECT_TRUE(copy.replaceShape(squares[2].get(), other.get()));
    EXPECT_EQ(copy.nodeOf(squares[2].get()), nullptr);
    EXPECT_EQ(copy.nodeOf(other.get())->path, other.get());
    EXPECT_EQ(copy.nodeOf(other.get())->parent, outer);
}

} // namespace
