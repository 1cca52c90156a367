// Grouping and ungrouping: what the applied state must look like (the round
// trips are in UndoRoundTripTest).

#include "CoreGui/undo/UndoFixture.h"

#include "shapes/BitmapShape.h"
#include "CoreGui/image/ImageFixtures.h"
#include "shapes/RectShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoAttachment.h"
#include "undo/UndoGroupShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoUngroupShapes.h"
#include "undo/UndoUngroupSingleShapes.h"

namespace {

using UndoGroupShapesTest = UndoFixture;

QList<Shape*> childrenOf(const GroupShape* g)
{
    QList<Shape*> out;
    for (MinNode* n = g->children.head; n; n = n->next)
        out << static_cast<Shape*>(n);
    return out;
}

TEST_F(UndoGroupShapesTest, TextOnAPathBringsItsPathAheadOfTheGivenShapes)
{
    PathShape* p = path(1);
    PathShape* other = path(2);
    auto* t = textOn(p, 3);
    auto* cmd = new UndoGroupShapes(&doc(), {other, t});
    GroupShape* g = cmd->group();
    undoHistory().push(cmd);
    EXPECT_EQ(childrenOf(g), (QList<Shape*>{p, other, t}));
    EXPECT_EQ(doc().AllShapes(false).size(), 3);
    EXPECT_EQ(selection.list.shapes, QList<Shape*>{g});
    EXPECT_EQ(layerSettingAt(0, false)->useCount, 3); // grouping moves, never counts
}

TEST_F(UndoGroupShapesTest, SourcesOfOneArrayAreReplacedByTheGroup)
{
    PathShape* s1 = path(1);
    PathShape* s2 = path(2);
    PathShape* kept = path(3);
    ArrayShape* a = array(4, {s1, kept, s2});
    auto* cmd = new UndoGroupShapes(&doc(), {s1, s2});
    GroupShape* g = cmd->group();
    undoHistory().push(cmd);
    EXPECT_EQ(a->sources, (QList<Shape*>{kept, g}));
    EXPECT_EQ(g->arrayUser, a);
    EXPECT_FALSE(s1->arrayUser);
    undoHistory().undo();
    EXPECT_EQ(a->sources, (QList<Shape*>{s1, kept, s2}));
}

TEST_F(UndoGroupShapesTest, SourcesOfTwoArraysLeaveBothAndTheGroupJoinsNeither)
{
    PathShape* s1 = path(1);
    PathShape* s2 = path(2);
    ArrayShape* a = array(3, {s1, path(5)});
    ArrayShape* b = array(4, {s2, path(6)});
    auto* cmd = new UndoGroupShapes(&doc(), {s1, s2});
    GroupShape* g = cmd->group();
    undoHistory().push(cmd);
    EXPECT_FALSE(g->arrayUser);
    EXPECT_FALSE(a->sources.contains(s1));
    EXPECT_FALSE(b->sources.contains(s2));
}

TEST_F(UndoGroupShapesTest, UngroupBakesTheGroupScaleIntoARectangleSize)
{
    auto* rect = tagged(new RectShape, 1, 0);
    rect->halfSize = Point2(5.0f, 4.0f);
    rect->transform.setTranslation(Point2(10.0f, 10.0f));
    doc().AddShape(rect, true);
    GroupShape* g = group(2, {rect});
    g->transform.scale(2.0f, 3.0f);
    const XForm before = rect->transform;

    undoHistory().push(new UndoUngroupShapes(&doc(), {g}, true));
    EXPECT_EQ(rect->halfSize, Point2(10.0f, 12.0f));
    EXPECT_EQ(rect->transform.m11, 1.0f);
    EXPECT_EQ(rect->transform.m22, 1.0f);
    EXPECT_EQ(rect->transform.dx, 20.0f); // same place on the canvas
    EXPECT_EQ(rect->transform.dy, 30.0f);
    EXPECT_EQ(selection.list.shapes, QList<Shape*>{rect});
    undoHistory().undo();
    EXPECT_EQ(rect->halfSize, Point2(5.0f, 4.0f));
    EXPECT_EQ(rect->transform, before);
    EXPECT_EQ(selection.list.shapes, QList<Shape*>{g});
}

TEST_F(UndoGroupShapesTest, UngroupDetachesAGroupUsedAsCrop)
{
    imagefix::CurrentDocument images;
    auto* image = tagged(new BitmapShape, 3, -1);
    image->SetImage(imagefix::grey(20, 20, [](int x, int) { return x * 10; }), false, false);
    doc().AddShape(image, true);
    GroupShape* crop = group(1, {path(2)});
    attachShape(&doc(), image, crop);
    image->ProcessedImage();
    ASSERT_FALSE(image->maskStale);

    undoHistory().push(new UndoUngroupShapes(&doc(), {crop}, false));
    EXPECT_EQ(image->cropShape, nullptr);
    EXPECT_FALSE(image->stateFlags & Shape::HasAttachment);
    EXPECT_TRUE(image->maskStale) << "the image shows uncropped again";
    EXPECT_FALSE(doc().LinkedShape(image));
    undoHistory().undo();
    EXPECT_EQ(image->cropShape, crop);
    EXPECT_EQ(crop->attachedOwner, image);
    EXPECT_EQ(doc().LinkedShape(image), crop);
}

TEST_F(UndoGroupShapesTest, UngroupScalesABendPointWithTheText)
{
    TextShape* text = bentText(1, 0);
    GroupShape* g = group(2, {text});
    g->transform.scale(2.0f);

    undoHistory().push(new UndoUngroupShapes(&doc(), {g}, false));
    EXPECT_EQ(text->height, 20.0f);
    EXPECT_EQ(text->bendPX, 60.0f);
    EXPECT_EQ(text->bendPY, -8.0f);
    undoHistory().undo();
    EXPECT_EQ(text->height, 10.0f);
    EXPECT_EQ(text->bendPX, 30.0f);
    EXPECT_EQ(text->bendPY, -4.0f);
}

TEST_F(UndoGroupShapesTest, LiftingTheOnlyChildRemovesItsGroup)
{
    PathShape* first = path(1);
    PathShape* only = path(2);
    GroupShape* g = group(3, {only});
    only->transform.setTranslation(Point2(1.0f, 0.0f));
    g->transform.setTranslation(Point2(0.0f, 5.0f));
    PathShape* last = path(4);
    undoHistory().push(new UndoUngroupSingleShapes(&doc(), {only}));
    EXPECT_EQ(doc().AllShapes(true), (QList<Shape*>{first, last, only}));
    EXPECT_EQ(only->transform.dx, 1.0f);
    EXPECT_EQ(only->transform.dy, 5.0f);
    undoHistory().undo();
    EXPECT_EQ(doc().AllShapes(true), (QList<Shape*>{first, g, only, last}));
}

} // namespace
