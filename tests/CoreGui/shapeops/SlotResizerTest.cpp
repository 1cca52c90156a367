#include "shapeops/SlotResizer.h"

#include "CoreGui/shapeops/SlotFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

struct Finder {
    explicit Finder(const QList<Shape*>& selection, SlotMode mode, float oldSize, float newSize = 0.0f,
                    float tolerance = 0.1f)
    {
        model.tree.logTiming = false;
        model.oldSize = oldSize;
        model.newSize = newSize;
        model.setTolerance(tolerance, 0.01f);
        model.mode = mode;
        model.setShapes(selection);
        model.findSlots();
    }
    SlotResizer model;
};

// The output of one resize, owning the clones it made.
struct Resized {
    explicit Resized(const SlotResizer& model) { changed = resizeSlots(model, output); }
    ~Resized()
    {
        for (qsizetype i = 0; i < output.size(); ++i)
            if (!inputs.contains(output[i]))
                delete output[i];
    }
    QList<Shape*> inputs;
    QList<Shape*> output;
    bool changed = false;
};

Point2 vertex(Shape* shape, int i)
{
    return shape->GetWorldTransform().map(static_cast<PathShape*>(shape)->verts.at(i).pos());
}

} // namespace

TEST(SlotFinder, NotchAndTabAreFoundOnlyInTheirModes)
{
    auto notch = slotfix::squareWithU(3, 5);
    auto tab = slotfix::squareWithU(3, 5, true);
    auto vNotch = pathfix::polyline({{0, 0}, {20, 0}, {20, 20}, {12, 20}, {11, 15}, {9, 15}, {8, 20}, {0, 20}}, true);
    struct Case {
        const char* name;
        Shape* shape;
        SlotMode mode;
        float oldSize;
        int expected; // -1: no match; else the middle primitive
        bool sides;
    } cases[] = {
        {"notch width", notch.get(), SlotMode::SlotWidth, 3, 4, false},
        {"notch depth", notch.get(), SlotMode::SlotDepth, 5, 4, true},
        {"notch as tab", notch.get(), SlotMode::TabHeight, 5, -1, false},
        {"notch depth of another size", notch.get(), SlotMode::SlotDepth, 4, -1, false},
        {"tab height", tab.get(), SlotMode::TabHeight, 5, 4, true},
        {"tab as slot depth", tab.get(), SlotMode::SlotDepth, 5, -1, false},
        {"tab as slot width", tab.get(), SlotMode::SlotWidth, 3, -1, false},
        {"V notch", vNotch.get(), SlotMode::SlotWidth, 2, -1, false},
    };
    for (const Case& c : cases) {
        Finder f({c.shape}, c.mode, c.oldSize);
        if (c.expected < 0) {
            EXPECT_TRUE(f.model.matches.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(f.model.matches.size(), 1) << c.name;
        const SlotMatch& m = f.model.matches.first();
        EXPECT_EQ(m.shape, c.shape) << c.name;
        EXPECT_EQ(m.index, c.expected) << c.name;
        EXPECT_EQ(m.sidesMatched, c.sides) << c.name;
        EXPECT_FALSE(m.isRectangle) << c.name;
        EXPECT_FLOAT_EQ(m.scale, 1.0f) << c.name;
    }
}

TEST(SlotFinder, ClockwiseOutlinesAndTransformsFindTheSameNotch)
{
    auto notch = slotfix::squareWithU(3, 5);
    notch->Reverse();
    notch->SetTransform(XForm(0.0f, 2.0f, -2.0f, 0.0f, 100.0f, 0.0f)); // turned and doubled: a 6 mm notch
    Finder f({notch.get()}, SlotMode::SlotWidth, 6);
    ASSERT_EQ(f.model.matches.size(), 1);
    EXPECT_TRUE(f.model.matches.first().negativeArea);
}

TEST(SlotFinder, RectanglesMatchAsAWholeInWidthModeOnly)
{
    auto wide = slotfix::rectangle(3.05f, 20);
    auto narrow = slotfix::rectangle(1, 20);
    auto turned = slotfix::rectangle(20, 3.05f, XForm(0.0f, 1.0f, -1.0f, 0.0f, 10.0f, 10.0f));
    auto sheared = slotfix::rectangle(3.05f, 20, XForm(1.0f, 0.0f, 0.3f, 1.0f, 0.0f, 0.0f));
    auto drawn = pathfix::polyline(pathfix::square(0, 0, 1), true);
    drawn->SetTransform(XForm(3.05f, 0.0f, 0.0f, 20.0f, 0.0f, 0.0f));
    auto rhombus = pathfix::polyline({{0, 0}, {3, 0}, {5, 3}, {2, 3}}, true);
    struct Case {
        const char* name;
        Shape* shape;
        SlotMode mode;
        int axis; // -1: no match
    } cases[] = {
        {"rectangle 3.05 wide", wide.get(), SlotMode::SlotWidth, 0},
        {"rectangle 1 wide", narrow.get(), SlotMode::SlotWidth, -1},
        {"rectangle in depth mode", wide.get(), SlotMode::SlotDepth, -1},
        {"rotated rectangle", turned.get(), SlotMode::SlotWidth, 1},
        {"sheared rectangle", sheared.get(), SlotMode::SlotWidth, -1},
        {"drawn rectangle", drawn.get(), SlotMode::SlotWidth, 0},
        {"drawn rectangle in depth mode", drawn.get(), SlotMode::SlotDepth, -1},
        {"rhombus", rhombus.get(), SlotMode::SlotWidth, -1},
    };
    for (const Case& c : cases) {
        Finder f({c.shape}, c.mode, 3, 3.4f);
        if (c.axis < 0) {
            EXPECT_TRUE(f.model.matches.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(f.model.matches.size(), 1) << c.name;
        EXPECT_TRUE(f.model.matches.first().isRectangle) << c.name;
        EXPECT_EQ(f.model.matches.first().index, c.axis) << c.name;
        EXPECT_NEAR(f.model.matches.first().scale, 3.4f / 3.05f, 1e-5f) << c.name;
    }
}

TEST(SlotFinder, OpenShapesAndUnsupportedKindsGiveNothing)
{
    auto open = pathfix::polyline({{0, 20}, {8.5f, 20}, {8.5f, 15}, {11.5f, 15}, {11.5f, 20}, {20, 20}}, false);
    auto flat = pathfix::polyline({{0, 0}, {10, 0}, {20, 0}}, true);
    Finder f({open.get(), flat.get()}, SlotMode::SlotWidth, 3);
    EXPECT_EQ(f.model.shapes.size(), 2);
    EXPECT_TRUE(f.model.matches.isEmpty());

    // A mode change finds again; the same mode does not.
    auto notch = slotfix::squareWithU(3, 5);
    Finder g({notch.get()}, SlotMode::SlotWidth, 5);
    EXPECT_TRUE(g.model.matches.isEmpty());
    g.model.setMode(SlotMode::SlotDepth);
    EXPECT_EQ(g.model.matches.size(), 1);
    g.model.matches.clear();
    g.model.setMode(SlotMode::SlotDepth);
    EXPECT_TRUE(g.model.matches.isEmpty());
}

TEST(SlotFinder, AnOutlineClosedByPositionOnlyIsFoundLikeAClosedOne)
{
    const QList<Point2> points = {{0, 0}, {20, 0}, {20, 20}, {11.5f, 20}, {11.5f, 15}, {8.5f, 15}, {8.5f, 20}, {0, 20}};
    // The same outline starting at the notch's inner corner: its bottom is the last primitive.
    const QList<Point2> fromNotch = points.mid(5) + points.mid(0, 5);
    const auto repeatFirst = [](const QList<Point2>& list) { return list + QList<Point2>{list.first()}; };
    const struct {
        const char* what;
        QList<Point2> points;
        bool closed;
        int match; // the notch's bottom primitive; -1: none
    } cases[] = {
        {"closed", points, true, 4},
        {"its last vertex repeats the first", repeatFirst(points), false, 4},
        {"open along its last edge", points, false, -1},
        {"closed, starting in the notch", fromNotch, true, 7},
        {"starting in the notch, its last vertex repeating the first", repeatFirst(fromNotch), false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto outline = pathfix::polyline(c.points, c.closed);
        Finder f({outline.get()}, SlotMode::SlotWidth, 3);
        ASSERT_EQ(f.model.matches.size(), c.match < 0 ? 0 : 1);
        if (c.match >= 0) {
            EXPECT_EQ(f.model.matches.first().index, c.match);
        }
    }
}

TEST(SlotResizer, AWidenedNotchAtTheStartOfAnOutlineClosedByPositionKeepsItClosed)
{
    // Outlines whose last vertex repeats the first, which is a corner of the
    // notch: on its edge (a side's outer end) or inside it (the bottom's end).
    const struct {
        const char* what;
        QList<Point2> points;
        int left;  // a vertex on the notch's left side
        int right; // one on its right side
    } cases[] = {
        {"starting at its edge",
         {{11.5f, 20}, {11.5f, 15}, {8.5f, 15}, {8.5f, 20}, {0, 20}, {0, 0}, {20, 0}, {20, 20}, {11.5f, 20}}, 3, 0},
        {"starting inside it",
         {{8.5f, 15}, {8.5f, 20}, {0, 20}, {0, 0}, {20, 0}, {20, 20}, {11.5f, 20}, {11.5f, 15}, {8.5f, 15}}, 1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto outline = pathfix::polyline(c.points, false);
        Finder f({outline.get()}, SlotMode::SlotWidth, 3, 4);
        ASSERT_EQ(f.model.matches.size(), 1);
        Resized r(f.model);
        r.inputs = {outline.get()};
        ASSERT_TRUE(r.changed);
        auto* resized = static_cast<PathShape*>(r.output[0]);
        EXPECT_NEAR(vertex(resized, c.right).x - vertex(resized, c.left).x, 4.0f, 0.001f);
        EXPECT_EQ(vertex(resized, 8), vertex(resized, 0)) << "the repeated vertex moved with the first";
        EXPECT_TRUE(resized->IsClosedLoop());
    }
}

TEST(SlotResizer, NotchWidthAndDepthTakeTheNewSize)
{
    auto notch = slotfix::squareWithU(3, 5);
    {
        Finder f({notch.get()}, SlotMode::SlotWidth, 3, 4);
        Resized r(f.model);
        r.inputs = {notch.get()};
        ASSERT_TRUE(r.changed);
        ASSERT_EQ(r.output.size(), 1);
        ASSERT_NE(r.output[0], notch.get());
        EXPECT_NEAR(vertex(r.output[0], 3).x - vertex(r.output[0], 6).x, 4.0f, 0.001f);
        EXPECT_NEAR(vertex(r.output[0], 4).y, 15.0f, 1e-4f) << "the depth stays";
        EXPECT_NEAR(vertex(r.output[0], 3).y, 20.0f, 1e-4f) << "the notch stays in the edge";
        EXPECT_NEAR((vertex(r.output[0], 3) + vertex(r.output[0], 6)).x / 2.0f, 10.0f, 1e-4f);
        EXPECT_FLOAT_EQ(vertex(notch.get(), 3).x, 11.5f) << "the input is untouched";
    }
    {
        Finder f({notch.get()}, SlotMode::SlotDepth, 5, 10);
        Resized r(f.model);
        r.inputs = {notch.get()};
        ASSERT_TRUE(r.changed);
        EXPECT_NEAR((vertex(r.output[0], 4) - vertex(r.output[0], 3)).length(), 10.0f, 0.001f);
        EXPECT_NEAR((vertex(r.output[0], 6) - vertex(r.output[0], 5)).length(), 10.0f, 0.001f);
    }
}

TEST(SlotResizer, ClockwiseAndTurnedNotchesResizeTheSameWay)
{
    auto notch = slotfix::squareWithU(3, 5);
    notch->Reverse();
    notch->SetTransform(XForm(0.0f, 1.0f, -1.0f, 0.0f, 100.0f, 0.0f));
    Finder f({notch.get()}, SlotMode::SlotWidth, 3, 4);
    Resized r(f.model);
    r.inputs = {notch.get()};
    ASSERT_TRUE(r.changed);
    const SlotMatch& m = f.model.matches.first();
    auto* clone = static_cast<PathShape*>(r.output[0]);
    const PathPrim mid = clone->prims.at(m.index);
    const Point2 a = vertex(clone, mid.p0);
    const Point2 b = vertex(clone, mid.p1);
    EXPECT_NEAR((a - b).length(), 4.0f, 0.001f);
}

TEST(SlotResizer, RectanglesKeepTheirCentreAndTwoMatchesShareOneClone)
{
    auto shape = slotfix::rectangle(3.05f, 20);
    auto drawn = pathfix::polyline({{30, 0}, {33.05f, 0}, {33.05f, 20}, {30, 20}}, true);
    auto twoNotches =
        pathfix::polyline({{0, 0}, {20, 0}, {20, 20}, {16.5f, 20}, {16.5f, 15}, {13.5f, 15}, {13.5f, 20},
                           {6.5f, 20}, {6.5f, 15}, {3.5f, 15}, {3.5f, 20}, {0, 20}},
                          true);
    Finder f({shape.get(), drawn.get(), twoNotches.get()}, SlotMode::SlotWidth, 3, 3.4f);
    ASSERT_EQ(f.model.matches.size(), 4);
    Resized r(f.model);
    r.inputs = {shape.get(), drawn.get(), twoNotches.get()};
    ASSERT_TRUE(r.changed);
    ASSERT_EQ(r.output.size(), 3);

    auto* rect = static_cast<RectShape*>(r.output[0]);
    ASSERT_EQ(rect->GetType(), ShapeKind::Rect);
    EXPECT_NEAR(rect->GetSize().x * 2, 3.4f, 1e-5f);
    EXPECT_NEAR(rect->GetSize().y * 2, 20.0f, 1e-5f);
    EXPECT_EQ(rect->transform, shape->transform);

    const Rect2 b = r.output[1]->Bounds();
    EXPECT_NEAR(b.w, 3.4f, 1e-4f);
    EXPECT_NEAR(b.h, 20.0f, 1e-4f);
    EXPECT_NEAR(b.x + b.w / 2, 31.525f, 1e-4f) << "centred on the old position";

    auto* both = r.output[2];
    EXPECT_NEAR(vertex(both, 3).x - vertex(both, 6).x, 3.4f, 1e-3f);
    EXPECT_NEAR(vertex(both, 7).x - vertex(both, 10).x, 3.4f, 1e-3f);
}

TEST(SlotResizer, NoMatchesMakeNoClones)
{
    auto notch = slotfix::squareWithU(3, 5);
    Finder f({notch.get()}, SlotMode::SlotWidth, 7, 4);
    QList<Shape*> output;
    EXPECT_FALSE(resizeSlots(f.model, output));
    EXPECT_EQ(output, QList<Shape*>{notch.get()});
}
