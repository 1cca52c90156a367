#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathTree.h"
#include "RecordingProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using pathfix::polyline;
using pathfix::square;

namespace {

struct Paths {
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape*> list;
    PathShape* add(std::unique_ptr<PathShape> p)
    {
        list.append(p.get());
        owned.push_back(std::move(p));
        return owned.back().get();
    }
};

} // namespace

TEST(PathTree, NestedSquaresGetDepthsAndMarks)
{
    Paths paths;
    PathShape* outer = paths.add(polyline(square(0, 0, 30), true));
    PathShape* middle = paths.add(polyline(square(5, 5, 20), true));
    PathShape* inner = paths.add(polyline(square(10, 10, 10), true));
    PathTree tree;
    tree.build(paths.list, false, false, true);
    EXPECT_EQ(tree.nodeOf(outer)->depth, 0);
    EXPECT_EQ(tree.nodeOf(middle)->depth, 1);
    EXPECT_EQ(tree.nodeOf(inner)->depth, 2);
    EXPECT_EQ(tree.nodeOf(inner)->parent, tree.nodeOf(middle));
    EXPECT_TRUE(middle->outputFlags & PathShape::DepthParity);
    EXPECT_TRUE(middle->outputFlags & PathShape::ReverseSide);
    EXPECT_FALSE(inner->outputFlags & (PathShape::DepthParity | PathShape::ReverseSide));
    EXPECT_EQ(inner->treeIndex, 2);
}

TEST(PathTree, ReportsFromTheStartAndStopsOnceCancelled)
{
    for (const bool cancel : {false, true}) {
        Paths paths;
        PathShape* outer = paths.add(polyline(square(0, 0, 30), true));
        PathShape* inner = paths.add(polyline(square(10, 10, 10), true));
        RecordingProgress progress;
        progress.log->cancelAfter = cancel ? 1 : -1;
        PathTree tree;
        tree.build(paths.list, false, false, true, &progress, 100, 200);
        ASSERT_FALSE(progress.log->values.isEmpty()) << cancel;
        EXPECT_EQ(progress.log->values.first(), 100) << cancel;
        // Cancelled at the first check: no container found, no marks written.
        EXPECT_EQ(tree.nodeOf(inner)->parent, cancel ? nullptr : tree.nodeOf(outer)) << cancel;
        EXPECT_EQ(bool(inner->outputFlags & PathShape::DepthParity), !cancel) << cancel;
    }
}

TEST(PathTree, SiblingsEqualsAndOpenContainers)
{
    Paths paths;
    PathShape* frame = paths.add(polyline(square(0, 0, 100), true));
    PathShape* big = paths.add(polyline(square(10, 10, 20), true));
    PathShape* small = paths.add(polyline(square(50, 50, 10), true));
    PathShape* twin = paths.add(polyline(square(50, 50, 10), true));
    PathTree tree;
    tree.build(paths.list, false, false, true);
    const PathTreeNode* f = tree.nodeOf(frame);
    ASSERT_EQ(f->children.size(), 3);
    EXPECT_EQ(f->children.last(), tree.nodeOf(big)); // smallest first
    EXPECT_EQ(tree.nodeOf(small)->parent, f);        // equal areas never nest
    EXPECT_EQ(tree.nodeOf(twin)->parent, f);

    Paths open;
    PathShape* cup = open.add(polyline(square(0, 0, 20), false));
    PathShape* inside = open.add(polyline(square(5, 5, 5), true));
    PathTree withOpen;
    withOpen.build(open.list, false, false, true);
    EXPECT_EQ(withOpen.nodeOf(inside)->depth, 1);
    EXPECT_TRUE(inside->outputFlags & PathShape::DepthParity);
    EXPECT_FALSE(inside->outputFlags & PathShape::ReverseSide); // its only ancestor is open
    PathTree closedOnly;
    closedOnly.includeOpen = false;
    inside->outputFlags = 0;
    closedOnly.build(open.list, false, false, true);
    EXPECT_EQ(closedOnly.nodeOf(inside)->depth, 0);
    EXPECT_EQ(closedOnly.nodeOf(cup)->children.size(), 0);
}

TEST(PathTree, FlaggedPathsAndRemoval)
{
    Paths paths;
    PathShape* outer = paths.add(polyline(square(0, 0, 30), true));
    PathShape* inner = paths.add(polyline(square(10, 10, 10), true));
    outer->outputFlags |= PathShape::ScanOutput;
    PathTree skipping;
    skipping.build(paths.list, false, true, true);
    EXPECT_EQ(skipping.nodeOf(inner)->parent, nullptr);

    PathTree tree;
    tree.build(paths.list, false, false, true);
    PathTreeNode* o = tree.nodeOf(outer);
    EXPECT_TRUE(tree.removeNode(o));
    EXPECT_EQ(tree.nodeOf(inner)->parent, nullptr);
    EXPECT_EQ(tree.nodes.size(), 1);
}

// Letters of outline, hole and island in a frame, among scattered squares, in
// shuffled order: every square's parent is the smallest square that encloses
// it (found here by comparing every pair), the depths alternate, and each
// list of children runs from the smallest to the largest, equal ones (the
// frame's 36 outlines) in the order of the input.
TEST(PathTree, EveryPathNestsInTheSmallestEnclosingOne)
{
    struct Box {
        float x, y, size;
    };
    std::mt19937 random(5);
    std::uniform_real_distribution<float> at(1.0f, 190.0f), size(0.3f, 9.0f);
    QList<Box> boxes{{0.0f, 0.0f, 200.0f}};
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column) {
            const float x = 3.0f + 32.0f * float(column);
            const float y = 3.0f + 32.0f * float(row);
            boxes.append({x, y, 20.0f});               // outline
            boxes.append({x + 4.1f, y + 4.1f, 11.7f}); // hole
            boxes.append({x + 8.3f, y + 8.2f, 3.1f});  // island
        }
    }
    // Scattered squares nest among themselves, away from the letters.
    const auto clear = [](const Box& b) {
        const float cx = std::fmod(b.x - 2.0f, 32.0f);
        const float cy = std::fmod(b.y - 2.0f, 32.0f);
        return (cx + b.size < 32.0f && cx > 22.0f) || (cy + b.size < 32.0f && cy > 22.0f) || b.x > 190.0f
            || b.y > 190.0f;
    };
    while (boxes.size() < 1 + 3 * 36 + 300) {
        const Box b{at(random), at(random), size(random)};
        if (b.x + b.size < 199.0f && b.y + b.size < 199.0f && clear(b))
            boxes.append(b);
    }
    std::shuffle(boxes.begin(), boxes.end(), random);

    Paths paths;
    for (const Box& b : boxes)
        paths.add(polyline(square(b.x, b.y, b.size), true));
    PathTree tree;
    tree.build(paths.list, false, false, true);

    const auto encloses = [](const Box& outer, const Box& inner) {
        return outer.x < inner.x && outer.y < inner.y && inner.x + inner.size < outer.x + outer.size
            && inner.y + inner.size < outer.y + outer.size;
    };
    int nested = 0;
    for (int i = 0; i < boxes.size(); ++i) {
        int smallest = -1;
        for (int j = 0; j < boxes.size(); ++j) {
            if (encloses(boxes[j], boxes[i]) && (smallest < 0 || boxes[j].size < boxes[smallest].size))
                smallest = j;
        }
        // A square that crosses another's edge is inside neither.
        const PathTreeNode* node = tree.nodeOf(paths.list[i]);
        EXPECT_EQ(node->parent ? node->parent->shape : nullptr, smallest >= 0 ? paths.list[smallest] : nullptr)
            << i;
        if (node->parent) {
            ++nested;
            EXPECT_EQ(node->depth, node->parent->depth + 1) << i;
        }
        if (boxes[i].size == 3.1f) {
            EXPECT_EQ(node->depth, 3) << "an island lies in its hole, in its outline, in the frame";
        }
        const auto before = [](const PathTreeNode* a, const PathTreeNode* b) {
            return std::fabs(a->area) < std::fabs(b->area)
                || (std::fabs(a->area) == std::fabs(b->area) && a->index < b->index);
        };
        EXPECT_TRUE(std::is_sorted(node->children.begin(), node->children.end(), before)) << i;
    }
    EXPECT_GE(nested, 3 * 36);
}

// Many-sided circles scattered densely, as holes and parts lie on a sheet:
// the outlines tested most are filed in bands, the rest counted over all
// their sides. Each circle nests in the smallest one its geometry puts it in;
// no circle is drawn too near tangent to another to tell.
TEST(PathTree, DenseCirclesNestInTheSmallestEnclosingOne)
{
    constexpr int sides = 24;
    constexpr float margin = 0.05f;
    const float inscribed = float(std::cos(M_PI / sides)); // of the corners' radius
    struct Circle {
        Point2 centre;
        float radius;
    };
    enum class Relation { Inside, Outside, Unclear };
    const auto relation = [&](const Circle& a, const Circle& b) {
        const float d = std::hypot(a.centre.x - b.centre.x, a.centre.y - b.centre.y);
        if (d + a.radius < b.radius * inscribed - margin)
            return Relation::Inside;
        if (d + a.radius * inscribed > b.radius + margin)
            return Relation::Outside;
        return Relation::Unclear;
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(0.0f, 60.0f), radius(0.3f, 6.0f);
    QList<Circle> circles;
    while (circles.size() < 400) {
        const Circle c{{at(random), at(random)}, radius(random)};
        if (std::none_of(circles.begin(), circles.end(), [&](const Circle& o) {
                return relation(c, o) == Relation::Unclear || relation(o, c) == Relation::Unclear;
            }))
            circles.append(c);
    }
    Paths paths;
    for (const Circle& c : std::as_const(circles))
        paths.add(polyline(pathfix::regularPolygon(sides, c.centre, c.radius), true));
    PathTree tree;
    tree.build(paths.list, false, false, true);

    int nested = 0;
    for (int i = 0; i < circles.size(); ++i) {
        int smallest = -1;
        for (int j = 0; j < circles.size(); ++j) {
            if (relation(circles[i], circles[j]) == Relation::Inside
                && (smallest < 0 || circles[j].radius < circles[smallest].radius))
                smallest = j;
        }
        const PathTreeNode* node = tree.nodeOf(paths.list[i]);
        EXPECT_EQ(node->parent ? node->parent->shape : nullptr, smallest >= 0 ? paths.list[smallest] : nullptr) << i;
        nested += node->parent ? 1 : 0;
    }
    EXPECT_GE(nested, 100); // dense enough that containers are tested many times
}

// The grid finds outlines by their boxes: a diamond's box holds squares near
// its corners that the diamond does not, and squares just inside its edges
// nest in it.
TEST(PathTree, OutlinesThatAreNotBoxesKeepWhatLiesJustInside)
{
    struct Case {
        float x, y, size;
        bool inside;
    };
    // The diamond's edges run along x + y = 10 and 30, x - y = -10 and 10.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, false},      // the box's lower left corner
        {17.5f, 17.5f, 1.0f, false},    // the upper right corner
        {13.995f, 13.995f, 1.0f, true}, // its corner 0.01 inside the upper right edge (in x + y)
        {14.01f, 14.01f, 1.0f, false},  // across it
        {5.01f, 5.01f, 1.0f, true},     // just inside the lower left edge
        {4.98f, 4.98f, 1.0f, false},    // across it
        {9.5f, 9.5f, 1.0f, true},       // the middle
        {13.52f, 4.51f, 0.98f, true},   // just inside the lower right edge
    };
    for (const Case& c : cases) {
        Paths paths;
        PathShape* diamond = paths.add(polyline({{10, 0}, {20, 10}, {10, 20}, {0, 10}}, true));
        PathShape* inner = paths.add(polyline(square(c.x, c.y, c.size), true));
        PathTree tree;
        tree.build(paths.list, false, false, true);
        const PathTreeNode* node = tree.nodeOf(inner);
        EXPECT_EQ(node->parent ? node->parent->shape : nullptr, c.inside ? diamond : nullptr) << c.x << ", " << c.y;
    }
}

// Outlines within a circle's bounds that reach beyond the circle, their
// first vertices in its middle or at its edge: the full test nests neither,
// the vertices-only test (offset rings) nests the one whose first vertices
// it counts inside.
TEST(PathTree, AnOutlineReachingBeyondItsContainerNestsOnlyByItsFirstVertices)
{
    struct Case {
        const char* name;
        QList<Point2> points;
    };
    const Case cases[] = {
        {"first vertices in the middle", {{14, 14}, {16, 14}, {16, 16}, {15, 17}, {28, 28}, {14, 16}}},
        {"first vertices at the edge",
         {{29.95f, 15}, {29.95f, 15.1f}, {29.94f, 15.2f}, {29.94f, 14.9f}, {28, 28}, {29.9f, 14.8f}}},
    };
    for (const Case& c : cases) {
        for (const bool verticesOnly : {false, true}) {
            Paths paths;
            PathShape* circle = paths.add(polyline(pathfix::regularPolygon(32, {15, 15}, 15), true));
            PathShape* inner = paths.add(polyline(c.points, true));
            PathTree tree;
            tree.vertexOnlyTest = verticesOnly;
            tree.build(paths.list, false, false, true);
            const PathTreeNode* node = tree.nodeOf(inner);
            EXPECT_EQ(node->parent ? node->parent->shape : nullptr, verticesOnly ? circle : nullptr)
                << c.name << (verticesOnly ? ", vertices only" : "");
        }
    }
}

// The job builder asks for a block's tree twice: an unedited tree of the same
// list is kept (only its marks written again); an edit, another order or
// another rule builds it anew.
TEST(PathTree, RebuildKeepsOnlyAnUneditedTreeOfTheSameList)
{
    Paths paths;
    PathShape* frame = paths.add(polyline(square(-10, -10, 60), true));
    PathShape* outer = paths.add(polyline(square(0, 0, 30), true));
    PathShape* middle = paths.add(polyline(square(5, 5, 20), true));
    PathShape* inner = paths.add(polyline(square(10, 10, 10), true));
    PathTree tree;
    tree.build(paths.list, false, false, true);
    const PathTreeNode* innerNode = tree.nodeOf(inner);
    // As another tree over the same paths leaves them.
    inner->outputFlags = 0;
    inner->treeIndex = 0;
    EXPECT_TRUE(tree.rebuild(paths.list, false, false, true));
    EXPECT_EQ(tree.nodeOf(inner), innerNode);
    EXPECT_EQ(innerNode->depth, 3);
    EXPECT_TRUE(inner->outputFlags & PathShape::DepthParity);
    EXPECT_EQ(inner->treeIndex, 3);

    EXPECT_FALSE(tree.rebuild(paths.list, true, false, true)); // another rule
    ASSERT_TRUE(tree.removeShape(middle));
    EXPECT_FALSE(tree.rebuild(paths.list, true, false, true));
    ASSERT_NE(tree.nodeOf(middle), nullptr);
    EXPECT_EQ(tree.nodeOf(inner)->parent, tree.nodeOf(middle));

    QList<Shape*> reversed(paths.list.crbegin(), paths.list.crend());
    EXPECT_FALSE(tree.rebuild(reversed, true, false, true));
    EXPECT_EQ(inner->treeIndex, 0);
    EXPECT_EQ(tree.nodeOf(middle)->parent, tree.nodeOf(outer));
    EXPECT_EQ(tree.nodeOf(outer)->parent, tree.nodeOf(frame));
}

TEST(PathTree, APathWithoutFiniteBoundsNestsNothingAndBreaksNoSearch)
{
    // A corrupt file's path: its bounds are not a number, so no grid cell
    // holds it; the others still find their containers.
    const float nan = std::nanf("");
    for (const QList<Point2>& corrupt : {QList<Point2>{{nan, 5}, {20, 5}, {20, 20}},
                                         QList<Point2>{{5, 5}, {nan, nan}, {20, 20}}}) {
        Paths paths;
        PathShape* outer = paths.add(polyline(square(0, 0, 30), true));
        PathShape* broken = paths.add(polyline(corrupt, true));
        PathShape* inner = paths.add(polyline(square(10, 10, 10), true));
        PathTree tree;
        tree.build(paths.list, false, false, true);
        EXPECT_EQ(tree.nodeOf(inner)->parent, tree.nodeOf(outer));
        EXPECT_EQ(tree.nodeOf(outer)->parent, nullptr);
        for (const PathTreeNode* n : std::as_const(tree.nodes))
            EXPECT_NE(n->parent, tree.nodeOf(broken));
    }
}
