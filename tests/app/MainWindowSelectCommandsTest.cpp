#include "app/ShapeWindowFixture.h"

#include "CoreGui/shapes/path/PathFixtures.h"

#include "canvas/EditWindow.h"

namespace {

using SelectCommands = ShapeWindowFixture;

QSet<Shape*> asSet(const QList<Shape*>& shapes)
{
    return QSet<Shape*>(shapes.begin(), shapes.end());
}

TEST_F(SelectCommands, AllInvertContainedAndSmallerEachMakeOneSelectionStep)
{
    RectShape* frame = addRect(0, 0, 100, 100);
    RectShape* inside = addRect(10, 10, 20, 20);
    RectShape* crossing = addRect(90, 40, 20, 20);
    RectShape* outside = addRect(200, 0, 10, 10);
    // A closed outline in the middle of the frame.
    PathShape* ring = pathfix::polyline({{40, 40}, {60, 40}, {60, 60}, {40, 60}}, true).release();
    doc().AddShape(ring, true);

    select({inside});
    form().actionSelect_All->trigger();
    EXPECT_EQ(asSet(windowParts(*window).selectedShapes()), asSet({frame, inside, crossing, outside, ring}));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Select objects"));

    select({inside, outside});
    form().actionInvert_Selection->trigger();
    EXPECT_EQ(asSet(windowParts(*window).selectedShapes()), asSet({frame, crossing, ring}));

    select({frame});
    ASSERT_TRUE(form().actionSelect_Contained_Shapes->isEnabled());
    form().actionSelect_Contained_Shapes->trigger();
    EXPECT_EQ(asSet(windowParts(*window).selectedShapes()), asSet({inside, ring}));
    undoHistory().undo();
    EXPECT_EQ(windowParts(*window).selectedShapes(), QList<Shape*>{frame});

    select({ring});
    form().actionSelect_Contained_Shapes->trigger();
    EXPECT_EQ(windowParts(*window).selectedShapes(), QList<Shape*>{ring}); // nothing inside: unchanged

    // Smaller than 20 x 20 in both directions: the ring and the crossing square, and the 10 x 10.
    select({inside});
    ASSERT_TRUE(form().actionSelect_shapes_smaller_than_selected->isEnabled());
    form().actionSelect_shapes_smaller_than_selected->trigger();
    EXPECT_EQ(asSet(windowParts(*window).selectedShapes()), asSet({crossing, outside, ring}));
}

} // namespace
