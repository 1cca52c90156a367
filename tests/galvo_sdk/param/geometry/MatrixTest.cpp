#include "param/geometry/Matrix2d.h"
#include "param/geometry/RectF2ds.h"
#include "param/seri/SeriArray.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

#include <cmath>

using param::Matrix2d;

namespace {

param::PointF2d mapPoint(const Matrix2d& t, float x, float y)
{
    return {t[0] * x + t[2] * y + t[4], t[1] * x + t[3] * y + t[5]};
}

void expectElements(const Matrix2d& t, const std::array<float, 6>& expected)
{
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(t[i], expected[i], 1e-5) << "element " << i;
}

} // namespace

TEST(ParamMatrix2d, FactoriesAndInPlaceOperations)
{
    expectElements(Matrix2d::makeScale(2, 3, 10, 20), {2, 0, 0, 3, -10, -40});
    Matrix2d scaled;
    EXPECT_EQ(&Matrix2d::scale(scaled, 10, 20, 2, 3), &scaled);
    expectElements(scaled, {2, 0, 0, 3, -10, -40});
    const Matrix2d sheared = Matrix2d::makeShear(30, 10, 1, 2);
    Matrix2d mirrored = sheared, scaledToo = sheared;
    EXPECT_EQ(Matrix2d::mirrorEx(mirrored, 4, 5, -1, 1), Matrix2d::scale(scaledToo, 4, 5, -1, 1));

    Matrix2d moved;
    expectElements(Matrix2d::translateTo(moved, 1, 2, 4, 8), {1, 0, 0, 1, 3, 6});

    Matrix2d turned;
    Matrix2d::rotate(turned, 0, 0, 90);
    EXPECT_EQ(turned[0], std::cos(90 * 0.017453292f));
    EXPECT_EQ(turned[3], turned[0]);
    EXPECT_NEAR(turned[0], -4.37e-8, 1e-9);
    EXPECT_FLOAT_EQ(turned[1], 1);
    EXPECT_FLOAT_EQ(turned[2], -1);
    EXPECT_EQ(Matrix2d::makeRotate(90, 0, 0), turned);

    Matrix2d flipped;
    expectElements(Matrix2d::mirror(flipped, 3, 4, true, true), {-1, 0, 0, -1, 6, 8});
    EXPECT_EQ(Matrix2d().mirror(3, 4, false, false), Matrix2d()) << "no flag changes nothing";
    expectElements(Matrix2d::makeMirror(false, true, 3, 4), {-1, 0, 0, 1, 6, 0});

    const Matrix2d constant = Matrix2d::makeTranslate(1, 1);
    const Matrix2d copy = constant.rotate(0, 0, 45);
    EXPECT_EQ(constant, Matrix2d::makeTranslate(1, 1)) << "the const form leaves the matrix";
    EXPECT_NE(copy, constant);
    Matrix2d changing = Matrix2d::makeTranslate(1, 1);
    changing.rotate(0, 0, 45);
    EXPECT_EQ(changing, copy);
}

TEST(ParamMatrix2d, ComposesInCallOrder)
{
    const Matrix2d translation = Matrix2d::makeTranslate(5, 0);
    const Matrix2d doubling = Matrix2d::makeScale(2, 2, 0, 0);
    EXPECT_EQ(mapPoint(translation.postConcat(doubling), 1, 0), (param::PointF2d{12, 0}));
    EXPECT_EQ(mapPoint(translation.preConcat(doubling), 1, 0), (param::PointF2d{7, 0}));
    EXPECT_EQ(mapPoint(translation * doubling, 1, 0), (param::PointF2d{12, 0}));
    Matrix2d inPlace = translation;
    inPlace *= doubling;
    EXPECT_EQ(inPlace, translation.postConcat(doubling));
    Matrix2d before = translation;
    Matrix2d::preConcat(before, doubling);
    EXPECT_EQ(mapPoint(before, 1, 0), (param::PointF2d{7, 0}));

    Matrix2d square = Matrix2d::make(1, 2, 3, 4, 5, 6);
    Matrix2d::postConcat(square, square);
    expectElements(square, {7, 10, 15, 22, 28, 40});
}

TEST(ParamMatrix2d, DeterminantEqualityAndReversibility)
{
    EXPECT_TRUE(Matrix2d::make(1e-15f, 0, 0, 1e-15f, 0, 0).reversible()) << "a determinant of 1e-30";
    EXPECT_FALSE(Matrix2d::make(1, 2, 2, 4, 0, 0).reversible());
    EXPECT_TRUE(Matrix2d::reversible(Matrix2d::make(NAN, 0, 0, 1, 0, 0))) << "NaN counts as reversible";
    EXPECT_EQ(Matrix2d::make(1, 2, 3, 4, 0, 0).determinant(), -2);

    Matrix2d near = Matrix2d();
    near[4] = 0.00009f;
    EXPECT_EQ(near, Matrix2d());
    near[4] = 0.0002f;
    EXPECT_NE(near, Matrix2d());
}

TEST(ParamMatrix2d, DeconstructsIntoTranslationRotationScaleAndShear)
{
    struct Case {
        const char* name;
        Matrix2d matrix;
        bool result;
        std::array<float, 7> parts;  // tx, ty, rotation, sx, sy, shear x, shear y
    };
    const Case table[] = {
        {"identity", Matrix2d(), true, {0, 0, 0, 1, 1, 0, 0}},
        {"translation", Matrix2d::makeTranslate(5, 5), true, {5, 5, 0, 1, 1, 0, 0}},
        {"uniform scale, then 30 degrees", Matrix2d::makeScale(2, 2, 0, 0).rotate(0, 0, 30), true, {0, 0, 30, 2, 2, 0, 0}},
        {"uneven scale, then 30 degrees", Matrix2d::makeScale(2, 1, 0, 0).rotate(0, 0, 30), false, {0, 0, 30, 2, 1, 0, 0}},
        {"mirrored in x", Matrix2d::makeMirror(false, true, 0, 0), false, {0, 0, 180, 1, 1, 0, 0}},
        {"mirrored in y", Matrix2d::makeMirror(true, false, 0, 0), false, {0, 0, 0, 1, 1, 0, 0}},
        {"y scale 2, then shear 30", Matrix2d::makeScale(1, 2, 0, 0).shear(0, 0, 30, 0), true, {0, 0, 0, 1, 2, 30, 0}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        std::array<float, 7> parts{};
        EXPECT_EQ(c.matrix.deconstruct(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]), c.result);
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(parts[i], c.parts[i], 2e-4) << "part " << i;
    }
    std::array<float, 7> untouched{9, 9, 9, 9, 9, 9, 9};
    auto& p = untouched;
    EXPECT_FALSE(Matrix2d::make(0, 0, 0, 0, 0, 0).deconstruct(p[0], p[1], p[2], p[3], p[4], p[5], p[6]));
    EXPECT_EQ(untouched, (std::array<float, 7>{9, 9, 9, 9, 9, 9, 9})) << "a singular matrix writes nothing";
}

TEST(ParamMatrix2d, StoresItsSixElementsAsAnArray)
{
    Matrix2d identity;
    param::SeriObject saved(utils::JsonSave::instance);
    ASSERT_EQ(identity.save(saved, "matrix"), SdkError::Success);
    EXPECT_EQ(saved.stringfy(), R"({"matrix":[1E0,0E0,0E0,1E0,0E0,0E0]})");

    struct Case {
        const char* json;
        SdkError result;
        std::array<float, 6> after;
    };
    const Case table[] = {
        {R"({"m":[2,0,0,2]})", SdkError::Success, {2, 0, 0, 2, 0, 0}},
        {R"({"m":[1,2,3,4,5,6,7]})", SdkError::Success, {1, 2, 3, 4, 5, 6}},
        {R"({"m":[3,"x",4]})", SdkError::WrongType, {3, 0, 0, 1, 0, 0}},
        {R"({"m":{}})", SdkError::WrongType, {1, 0, 0, 1, 0, 0}},
        {R"({})", SdkError::NotFound, {1, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.json);
        Matrix2d m;
        EXPECT_EQ(m.load(kittest::parsed(c.json), "m"), c.result);
        expectElements(m, c.after);
    }
}

TEST(ParamRectF2ds, MergeUnitesTheValidRectangles)
{
    using param::RectF2d;
    struct Case {
        const char* name;
        param::RectF2ds rects;
        RectF2d merged;
    };
    const Case table[] = {
        {"none", {}, {0, 0, -1, -1}},
        {"an empty one first", {{0, 0, -1, -1}, {1, 1, 2, 2}}, {1, 1, 2, 2}},
        {"two apart", {{0, 0, 1, 1}, {2, 3, 1, 1}}, {0, 0, 3, 4}},
        {"an empty one later", {{0, 0, 1, 1}, {-5, -5, -1, 3}}, {0, 0, 1, 1}},
    };
    for (const Case& c : table)
        EXPECT_EQ(c.rects.merge(), c.merged) << c.name;
}
