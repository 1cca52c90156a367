#include "shapeops/ShapeCompareSet.h"

#include "CoreGui/shapes/GroupFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using groupfix::square;

namespace {
// Owns the shapes of one case.
struct Shapes {
    std::vector<std::unique_ptr<Shape>> owned;
    Shape* add(Shape* s)
    {
        owned.emplace_back(s);
        return s;
    }
};

PathShape* reversedSquare(float x, float y, float size)
{
    QList<Point2> points = pathfix::square(x, y, size);
    std::reverse(points.begin(), points.end());
    return pathfix::polyline(points, true).release();
}
} // namespace

TEST(ShapeCompareSet, ReversedAndRepeatedCopiesPairWithTheFirst)
{
    Shapes s;
    ShapeCompareSet set;
    Shape* first = s.add(square(0, 0, 10));
    Shape* reversed = s.add(reversedSquare(0, 0, 10));
    Shape* third = s.add(square(0.01f, 0, 10)); // within the tolerance
    Shape* other = s.add(square(20, 0, 10));
    set.addList({first, reversed, third, other});
    QList<Shape*> twins;
    compareShapes(set, 0.025f, &twins);
    EXPECT_EQ(set.duplicates, (QList<Shape*>{reversed, third}));
    EXPECT_EQ(twins, (QList<Shape*>{first, first}));
}

TEST(ShapeCompareSet, BoundsApartByTwiceTheToleranceAreNeverCompared)
{
    struct Case {
        Rect2 moved; // x, y, and the size as w
        bool duplicate;
    };
    // Each case: a square at (0, 0) of size 10 and a second square.
    const Case cases[] = {
        {{0.049f, 0, 10, 0}, false}, // compared, but the corners lie too far apart
        {{0.05f, 0, 10, 0}, false},
        {{0, 0.05f, 10, 0}, false},
        {{0, 0, 10.05f, 0}, false},
        {{0, 0, 10.015f, 0}, true}, // size within 2 tol and corners within tol
    };
    for (const Case& c : cases) {
        Shapes s;
        ShapeCompareSet set;
        set.addList({s.add(square(0, 0, 10)), s.add(square(c.moved.x, c.moved.y, c.moved.w))});
        compareShapes(set, 0.025f);
        EXPECT_EQ(set.duplicates.size(), c.duplicate ? 1 : 0) << c.moved.x << " " << c.moved.y << " " << c.moved.w;
    }
}

TEST(ShapeCompareSet, GroupsAreWalkedAndWorldTransformsCount)
{
    auto group = std::make_unique<GroupShape>();
    Shape* a = square(0, 0, 10);
    Shape* b = square(0, 0, 10);
    group->AddChild(a, false);
    group->AddChild(b, false);
    Shapes s;
    // The same square, placed by its group's transform.
    auto moved = std::make_unique<GroupShape>();
    Shape* inner = square(0, 0, 10);
    moved->AddChild(inner, false);
    moved->SetTransform(XForm(Point2{50, 0}));
    Shape* outer = s.add(square(50, 0, 10));

    ShapeCompareSet set;
    set.addList({group.get(), moved.get(), outer});
    EXPECT_EQ(set.shapes.size(), 4);
    QList<Shape*> found;
    findDuplicateShapes(set, found);
    EXPECT_EQ(found, (QList<Shape*>{b, outer})); // equal bounds keep the list order

    ShapeCompareSet single;
    single.add(outer);
    findDuplicateShapes(single, found);
    EXPECT_TRUE(found.isEmpty());
}

TEST(ShapeCompareSet, ShapeBoundsOrderIsAscending)
{
    auto* s1 = reinterpret_cast<Shape*>(0x10);
    auto* s2 = reinterpret_cast<Shape*>(0x20);
    const ShapeBoundsEntry wide{10, 5, 2, 2, s1}, narrow{10, 5, 1, 3, s2}, left{9, 50, 50, 50, s2};
    EXPECT_GT(compareShapeBounds(wide, narrow), 0);
    EXPECT_LT(compareShapeBounds(narrow, wide), 0);
    EXPECT_LT(compareShapeBounds(left, wide), 0); // x decides first
    EXPECT_EQ(compareShapeBounds(wide, ShapeBoundsEntry{10, 5, 2, 2, s2}), 0);
}
