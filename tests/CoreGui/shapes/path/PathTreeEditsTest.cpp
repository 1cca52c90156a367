#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathTree.h"

#include <gtest/gtest.h>

namespace {

// Three squares, each inside the one before.
struct NestedSquares {
    std::unique_ptr<PathShape> squares[3];
    QList<Shape*> shapes;
    NestedSquares()
    {
        for (int i = 0; i < 3; ++i) {
            const float s = 30.0f - 10.0f * float(i);
            squares[i] = pathfix::polyline(pathfix::square(-s / 2, -s / 2, s), true);
            shapes.append(squares[i].get());
        }
    }
};

TEST(PathTreeEditsTest, CopyIsIndependentAndRemovalHandsChildrenToTheParent)
{
    NestedSquares nested;
    auto& squares = nested.squares;
    PathTree tree;
    tree.build(nested.shapes, false, false, true);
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

// A cut-order tour takes shapes out one by one: a detached node hands its
// children to its parent as a removed one does, but stays listed (and owned)
// so that the list never shifts.
TEST(PathTreeEditsTest, DetachedNodesHandTheirChildrenOnAndStayListed)
{
    NestedSquares nested;
    auto& squares = nested.squares;
    PathTree tree;
    tree.build(nested.shapes, false, false, true);
    PathTreeNode* middle = tree.nodeOf(squares[1].get());
    EXPECT_TRUE(tree.detachShape(squares[1].get()));
    EXPECT_FALSE(tree.detachShape(squares[1].get()));
    EXPECT_EQ(tree.nodeOf(squares[1].get()), nullptr);
    // Gone for every edit by shape, in a copy too.
    EXPECT_FALSE(tree.removeShape(squares[1].get()));
    EXPECT_FALSE(tree.replaceShape(squares[1].get(), squares[2].get()));
    EXPECT_EQ(PathTree(tree).nodeOf(squares[1].get()), nullptr);
    PathTreeNode* outer = tree.nodeOf(squares[0].get());
    EXPECT_EQ(tree.nodeOf(squares[2].get())->parent, outer);
    EXPECT_EQ(outer->children, QList<PathTreeNode*>{tree.nodeOf(squares[2].get())});
    EXPECT_EQ(tree.nodes.size(), 3);
    EXPECT_EQ(middle->parent, nullptr);
    EXPECT_TRUE(middle->children.isEmpty());
}

// A path remembers its place in the last tree built over it: another tree
// over the same paths, in another order, must not hide or mix up the first
// tree's nodes.
TEST(PathTreeEditsTest, NodesAreFoundAfterAnotherTreeNumberedTheirPaths)
{
    NestedSquares nested;
    auto& squares = nested.squares;
    PathTree tree;
    tree.build(nested.shapes, false, false, true);
    PathTree reversed;
    reversed.build({squares[2].get(), squares[1].get()}, false, false, true);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(tree.nodeOf(squares[i].get()), nullptr) << i;
        EXPECT_EQ(tree.nodeOf(squares[i].get())->shape, squares[i].get()) << i;
    }
    EXPECT_EQ(tree.nodeOf(squares[2].get())->parent, tree.nodeOf(squares[1].get()));
    EXPECT_EQ(reversed.nodeOf(squares[0].get()), nullptr);
    EXPECT_EQ(reversed.nodeOf(squares[1].get())->shape, squares[1].get());
    auto loose = pathfix::polyline(pathfix::square(0, 0, 1), true);
    EXPECT_EQ(tree.nodeOf(loose.get()), nullptr);
    EXPECT_EQ(tree.nodeOf(nullptr), nullptr);
}

} // namespace
