#include "CoreGui/shapes/GroupFixtures.h"
#include "shapes/RadialArray.h"
#include "shapes/ShapeDuplicator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using groupfix::square;
using groupfix::TextOnPath;

namespace {

// A text laid on a path, both owned here.
struct TextAndPath {
    TextOnPath* text = groupfix::text(0, 0, 4);
    Shape* path = square(0, 10, 4);
    std::unique_ptr<Shape> ownText{text}, ownPath{path};
    TextAndPath() { text->attach(path); }
};

Point2 centreOf(Shape* s)
{
    const Rect2 b = s->Bounds();
    return {b.x + b.w / 2, b.y + b.h / 2};
}

void expectNear(const Point2& a, const Point2& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

} // namespace

TEST(ShapeDuplicator, AttachedPathsAreCopiedOnceAndRelinked)
{
    TextAndPath tp;
    ShapeDuplicator d;
    QList<Shape*> onlyText{tp.text};
    d.duplicate(onlyText, 0);
    d.relinkAttachments();
    ASSERT_EQ(onlyText.size(), 2); // the path came along
    ASSERT_EQ(d.copies.size(), 2);
    auto* textCopy = static_cast<TextOnPath*>(d.copies[0]);
    EXPECT_EQ(textCopy->path, d.copies[1]);
    EXPECT_EQ(d.copies[1]->attachedOwner, textCopy);
    EXPECT_TRUE(d.copies[1]->stateFlags & Shape::Attached);
    EXPECT_EQ(tp.text->path, tp.path);
    EXPECT_EQ(tp.path->attachedOwner, tp.text);
    d.discard(false);

    QList<Shape*> both{tp.path, tp.text};
    d.duplicate(both, 0);
    EXPECT_EQ(both.size(), 2);
    EXPECT_EQ(d.copies.size(), 2); // exactly one copy of the path
    d.discard(false);
}

TEST(ShapeDuplicator, LinksStayInsideACopiedGroup)
{
    GroupShape group;
    auto* text = groupfix::text(0, 0, 4);
    Shape* path = square(0, 10, 4);
    group.AddChild(text, false);
    group.AddChild(path, false);
    text->attach(path);
    ShapeDuplicator d;
    d.duplicateOne(&group, 0);
    d.relinkAttachments();
    ASSERT_EQ(d.copies.size(), 1);
    auto* copy = static_cast<GroupShape*>(d.copies[0]);
    auto* textCopy = static_cast<TextOnPath*>(copy->children.head);
    EXPECT_EQ(textCopy->path, copy->children.tail);
    EXPECT_NE(textCopy->path, path);
    d.discard(false);
}

TEST(RadialArray, FullCirclesAndArcs)
{
    std::unique_ptr<Shape> source(square(10, 0, 2)); // centre (11, 1)
    const float radius = Point2(11, 1).length();
    RadialArray r;
    r.sources = {source.get()};
    r.generate(false, false);
    ASSERT_EQ(r.copies.size(), 11); // twelve items with the source
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        XForm turn;
        turn.rotate(float((i + 1) * 30 * M_PI / 180));
        expectNear(centreOf(r.copies[i]), turn.map(Point2(11, 1)));
        EXPECT_NEAR(centreOf(r.copies[i]).length(), radius, 1e-3f);
        EXPECT_NEAR(r.copies[i]->transform.m11, turn.m11, 1e-5f); // turned with its position
    }

    r.count = 6;
    r.generate(false, false);
    EXPECT_EQ(r.copies.size(), 5);

    r.endAngle = 90;
    r.count = 3;
    r.rotateCopies = false;
    r.generate(false, false);
    ASSERT_EQ(r.copies.size(), 3);
    expectNear(centreOf(r.copies[2]), Point2(1, -11)); // the last at endAngle
    EXPECT_TRUE(r.copies[2]->transform.isLinearIdentity()); // moved, not turned
    r.generate(true, false); // one axis mirrored: the other way round
    expectNear(centreOf(r.copies[2]), Point2(-1, 11));
}

TEST(RadialArray, CentreSourceSerialsAndAttachedText)
{
    std::unique_ptr<Shape> a(groupfix::text(10, 0, 2)), marker(square(-1, -1, 2));
    RadialArray r;
    r.centre = Point2(50, 50); // replaced by the marker's centre
    r.centreOnLastSource = true;
    r.count = 4;
    r.serialStep = 2;
    r.sources = {a.get(), marker.get()};
    r.generate(false, false);
    ASSERT_EQ(r.copies.size(), 3); // the marker is not copied
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<TextOnPath*>(r.copies[i])->serial, 2 * (i + 1));
        EXPECT_NEAR(centreOf(r.copies[i]).length(), Point2(11, 1).length(), 1e-3f);
    }
    r.incrementSerials = false;
    r.generate(false, false);
    EXPECT_EQ(static_cast<TextOnPath*>(r.copies[0])->serial, 0);

    // A text on a path is not turned by itself: it follows its copied path.
    TextAndPath tp;
    RadialArray onPath;
    onPath.count = 4;
    onPath.sources = {tp.text};
    onPath.generate(false, false);
    ASSERT_EQ(onPath.copies.size(), 6); // three positions, text and path each
    EXPECT_TRUE(onPath.copies[0]->transform.isLinearIdentity());
    EXPECT_FALSE(onPath.copies[1]->transform.isLinearIdentity());
    EXPECT_EQ(static_cast<TextOnPath*>(onPath.copies[0])->path, onPath.copies[1]);
}
