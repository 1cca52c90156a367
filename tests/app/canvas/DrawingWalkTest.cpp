#include "canvas/DrawingWalk.h"

#include "CoreGui/shapes/GroupFixtures.h"

#include "document/ProjectDocument.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A loose square, then a group of four squares holding a group of three,
// then another loose square: nine leaves, two levels of groups.
struct NestedDrawing {
    ProjectDocument doc;
    GroupShape* outer = new GroupShape;
    GroupShape* inner = new GroupShape;
    QList<Shape*> leaves;

    NestedDrawing()
    {
        doc.AddShape(square(0), false);
        for (int i = 1; i <= 2; ++i)
            outer->AddChild(square(i), false);
        for (int i = 3; i <= 5; ++i)
            inner->AddChild(square(i), false);
        outer->AddChild(inner, false);
        outer->AddChild(square(6), false);
        outer->AddChild(square(7), false);
        doc.AddShape(outer, false);
        doc.AddShape(square(8), false);
    }
    PathShape* square(int i)
    {
        PathShape* s = groupfix::square(float(i) * 10.0f, 0.0f, 5.0f);
        leaves.append(s);
        return s;
    }
};

QList<Shape*> rest(DrawingWalk& walk)
{
    QList<Shape*> out;
    DrawingWalk::Leaf leaf;
    while (walk.next(leaf))
        out.append(leaf.shape);
    return out;
}

} // namespace

// A walk stopped anywhere (a leaf put back, as a frame out of time does)
// and taken up by a new walk goes on with exactly the leaves left.
TEST(DrawingWalk, APlaceTakenUpGivesTheLeavesLeft)
{
    NestedDrawing d;
    DrawingWalk whole(d.doc);
    ASSERT_EQ(rest(whole), d.leaves);
    for (qsizetype stop = 0; stop < d.leaves.size(); ++stop) {
        DrawingWalk first(d.doc);
        DrawingWalk::Leaf leaf;
        for (qsizetype i = 0; i <= stop; ++i)
            ASSERT_TRUE(first.next(leaf));
        first.putBack(leaf);
        const std::optional<DrawingWalk::Place> place = first.place();
        ASSERT_TRUE(place.has_value()) << stop;
        DrawingWalk later(d.doc);
        ASSERT_TRUE(later.resume(*place)) << stop;
        EXPECT_EQ(rest(later), d.leaves.mid(stop)) << stop;
    }
}

// A change to any list the place links into, at any depth, refuses it.
TEST(DrawingWalk, APlaceIsRefusedOnceAListItLinksIntoChanged)
{
    struct Case {
        const char* name;
        std::function<void(NestedDrawing&)> change;
        bool refused;
    };
    const Case cases[] = {
        {"InnerGroupLosesAShape", [](NestedDrawing& d) { delete d.inner->children.remove(d.inner->children.tail); },
         true},
        {"InnerGroupGainsAShape", [](NestedDrawing& d) { d.inner->AddChild(d.square(9), false); }, true},
        {"OuterGroupGainsAShape", [](NestedDrawing& d) { d.outer->AddChild(d.square(9), false); }, true},
        {"DrawingGainsAShape", [](NestedDrawing& d) { d.doc.AddShape(d.square(9), false); }, true},
        {"NothingChanged", [](NestedDrawing&) {}, false},
    };
    for (const Case& c : cases) {
        NestedDrawing d;
        DrawingWalk first(d.doc);
        DrawingWalk::Leaf leaf;
        for (int i = 0; i < 5; ++i) // into the inner group, at its second square
            ASSERT_TRUE(first.next(leaf));
        ASSERT_EQ(leaf.shape, d.leaves[4]);
        const std::optional<DrawingWalk::Place> place = first.place();
        ASSERT_TRUE(place.has_value());
        c.change(d);
        DrawingWalk later(d.doc);
        EXPECT_EQ(later.resume(*place), !c.refused) << c.name;
        if (c.refused) { // the walk stays at the start
            EXPECT_EQ(rest(later).value(0), d.leaves[0]) << c.name;
        }
    }
}

// A place taken in another document at the same address is refused: the
// drawing's version is later than any its predecessor had.
TEST(DrawingWalk, APlaceOfAnEarlierDocumentIsRefused)
{
    std::optional<DrawingWalk::Place> place;
    {
        NestedDrawing d;
        DrawingWalk first(d.doc);
        DrawingWalk::Leaf leaf;
        ASSERT_TRUE(first.next(leaf));
        place = first.place();
    }
    NestedDrawing again;
    DrawingWalk later(again.doc);
    EXPECT_FALSE(later.resume(*place));
}
