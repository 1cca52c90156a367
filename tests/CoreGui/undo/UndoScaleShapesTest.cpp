#include "CoreGui/undo/UndoFixture.h"

#include "MessageCapture.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/RectShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoScaleShapes.h"

#include <cmath>
#include <numbers>

namespace {

class UndoScaleShapesTest : public UndoFixture
{
protected:
    RectShape* rect(int id, float w, float h, float degrees = 0.0f)
    {
        auto* r = tagged(new RectShape, id, 1);
        r->halfSize = {w, h};
        r->transform.rotate(degrees * std::numbers::pi_v<float> / 180.0f);
        r->transform.translate({10.0f, 20.0f});
        r->invalidate();
        doc().AddShape(r, true);
        return r;
    }
    PathShape* line(int id, const Point2& a, const Point2& b)
    {
        auto* p = tagged(pathfix::polyline({a, b}, false).release(), id, 0);
        doc().AddShape(p, true);
        return p;
    }
};

TEST_F(UndoScaleShapesTest, ParametricSizeOrTransformByOrientation)
{
    const struct {
        float degrees;
        bool bySize;
        Point2 halfSize;
    } rows[] = {
        {0.0f, true, {10.0f, 9.0f}},   // W x 2, H x 3
        {90.0f, true, {15.0f, 6.0f}},  // turned: W x 3, H x 2
        {30.0f, false, {5.0f, 3.0f}},  // the transform scales instead
    };
    for (const auto& row : rows) {
        RectShape* r = rect(1, 5.0f, 3.0f, row.degrees);
        const XForm before = r->transform;
        undoHistory().push(new UndoScaleShapes({r}, Point2(2.0f, 3.0f), Point2(0.0f, 0.0f)));
        EXPECT_EQ(r->halfSize, row.halfSize) << row.degrees;
        if (row.bySize) {
            EXPECT_EQ(r->transform.m11, before.m11) << row.degrees;
            EXPECT_EQ(r->transform.m22, before.m22) << row.degrees;
            EXPECT_FLOAT_EQ(r->transform.dx, before.dx * 2.0f) << "the position still scales";
            EXPECT_FLOAT_EQ(r->transform.dy, before.dy * 3.0f);
        } else {
            XForm expected = before;
            expected.scale(2.0f, 3.0f);
            EXPECT_EQ(r->transform, expected) << row.degrees;
        }
        undoHistory().undo();
        EXPECT_EQ(r->halfSize, Point2(5.0f, 3.0f));
        EXPECT_EQ(r->transform, before);
    }
}

TEST_F(UndoScaleShapesTest, MirrorKeepsTheSizeAndFlipsTheAxis)
{
    RectShape* r = rect(1, 5.0f, 3.0f);
    UndoScaleShapes command({r}, Point2(-1.0f, 1.0f), Point2(0.0f, 0.0f));
    EXPECT_EQ(r->halfSize, Point2(5.0f, 3.0f));
    EXPECT_EQ(r->transform.m11, -1.0f);
    EXPECT_EQ(r->transform.m22, 1.0f);
    EXPECT_EQ(r->transform.dx, -10.0f);
    EXPECT_EQ(r->transform.dy, 20.0f);
}

TEST_F(UndoScaleShapesTest, MirroringAllSourcesFlipsTheArray)
{
    PathShape* a = path(1);
    PathShape* b = path(2);
    ArrayShape* arr = array(3, {a, b});
    arr->params.rowShift = 2.5f;
    arr->params.colShift = 1.5f;
    const struct {
        Point2 scale;
        QList<Shape*> shapes;
        bool colReverse, rowReverse;
        float rowShift, colShift;
    } rows[] = {
        {{-1.0f, 1.0f}, {a, b}, true, false, -2.5f, 1.5f},
        {{-1.0f, -1.0f}, {a, b}, true, false, -2.5f, 1.5f}, // counts as horizontal
        {{1.0f, -1.0f}, {a, b}, false, true, 2.5f, -1.5f},
        {{-1.0f, 1.0f}, {a}, false, false, 2.5f, 1.5f},     // not every source
    };
    for (const auto& row : rows) {
        UndoScaleShapes command(row.shapes, row.scale, Point2());
        EXPECT_EQ(arr->params.colReverseDir, row.colReverse);
        EXPECT_EQ(arr->params.rowReverseDir, row.rowReverse);
        EXPECT_EQ(arr->params.rowShift, row.rowShift);
        EXPECT_EQ(arr->params.colShift, row.colShift);
        command.undo();
        EXPECT_FALSE(arr->params.colReverseDir || arr->params.rowReverseDir);
        EXPECT_EQ(arr->params.rowShift, 2.5f);
        EXPECT_EQ(arr->params.colShift, 1.5f);
    }
}

TEST_F(UndoScaleShapesTest, TextsOnPathsFollowOnlyUniformScales)
{
    auto* text = textOn(path(1), 2);
    const struct {
        Point2 scale;
        bool scaled;
    } rows[] = {{{2.0f, 2.0f}, true}, {{1.0f, 1.0f}, true}, {{2.0f, 3.0f}, false}, {{-1.0f, -1.0f}, false}};
    for (const auto& row : rows) {
        text->transform.translate({1.0f, 1.0f}); // so (1, 1) still moves nothing but counts
        const XForm before = text->transform;
        UndoScaleShapes command({text}, row.scale, Point2(50.0f, 50.0f));
        XForm expected = before;
        if (row.scaled) {
            expected.translate({-50.0f, -50.0f});
            expected.scale(row.scale);
            expected.translate({50.0f, 50.0f});
        }
        EXPECT_EQ(text->transform, expected) << row.scale.x << "," << row.scale.y;
        command.undo();
        EXPECT_EQ(text->transform, before);
    }
}

TEST_F(UndoScaleShapesTest, TextScaledToNothingGetsItsBendBack)
{
    TextShape* t = bentText(1, 2);
    UndoScaleShapes command({t}, Point2(0.0f, 0.0f), Point2());
    EXPECT_EQ(t->height, 0.0f);
    command.undo();
    EXPECT_EQ(t->height, 10.0f);
    EXPECT_EQ(t->bendPX, 30.0f);
    EXPECT_EQ(t->bendPY, -4.0f);
}

TEST_F(UndoScaleShapesTest, ZeroSizeLineBecomesTheDiagonalOfTheBox)
{
    PathShape* flat = line(1, {0.0f, 0.0f}, {10.0f, 0.0f});
    UndoScaleShapes command({flat}, Point2(UndoScaleShapes::keepRatioMarker, 6.0f), Point2(0.0f, 0.0f));
    ASSERT_EQ(command.scaledShapes().size(), 1);
    const Rect2& b = flat->Bounds();
    EXPECT_NEAR(b.w, 10.0f, 1e-4f);
    EXPECT_NEAR(b.h, 6.0f, 1e-4f);
    command.undo();
    EXPECT_EQ(flat->transform, XForm());
}

TEST_F(UndoScaleShapesTest, ZeroSizeFormDropsWhatItCannotSize)
{
    MessageCapture messages;
    GroupShape* g = group(1, {path(2)});
    PathShape* locked = line(3, {0.0f, 0.0f}, {10.0f, 0.0f});
    locked->stateFlags |= Shape::Locked;
    UndoScaleShapes command({g, locked}, Point2(UndoScaleShapes::oneDimensionMarker, 6.0f), Point2());
    EXPECT_EQ(command.scaledShapes(), QList<Shape*>{locked}) << "a locked shape stays listed, unchanged";
    EXPECT_EQ(locked->transform, XForm());
    EXPECT_TRUE(messages.messages().contains(QStringLiteral("### shape 0 start from zero size ### 10")))
        << messages.messages().join('\n').toStdString();
}

TEST_F(UndoScaleShapesTest, ZeroSizeFormRestoresTheSizeFromTheHistory)
{
    RectShape* r = rect(1, 5.0f, 3.0f);
    undoHistory().push(new UndoScaleShapes({r}, Point2(0.0f, 1.0f), Point2(0.0f, 0.0f)));
    ASSERT_EQ(r->halfSize, Point2(0.0f, 3.0f));
    // The size box asks for a width of 20, keeping the proportions.
    undoHistory().push(new UndoScaleShapes({r}, Point2(20.0f, UndoScaleShapes::keepRatioMarker), Point2(0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(r->halfSize.x, 10.0f);
    EXPECT_FLOAT_EQ(r->halfSize.y, 6.0f);
    undoHistory().undo();
    EXPECT_EQ(r->halfSize, Point2(0.0f, 3.0f));
    undoHistory().undo();
    EXPECT_EQ(r->halfSize, Point2(5.0f, 3.0f));
}

TEST_F(UndoScaleShapesTest, ZeroSizeRectangleWithoutHistoryTakesTheBox)
{
    RectShape* r = rect(1, 0.0f, 3.0f);
    UndoScaleShapes command({r}, Point2(12.0f, UndoScaleShapes::oneDimensionMarker), Point2());
    EXPECT_EQ(r->halfSize, Point2(6.0f, 3.0f));
    command.undo();
    EXPECT_EQ(r->halfSize, Point2(0.0f, 3.0f));
}

} // namespace
