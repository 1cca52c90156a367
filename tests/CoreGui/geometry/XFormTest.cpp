#include "geometry/XForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

void expectNear(const XForm& a, const XForm& b, float tol = 1e-5f)
{
    EXPECT_NEAR(a.m11, b.m11, tol);
    EXPECT_NEAR(a.m12, b.m12, tol);
    EXPECT_NEAR(a.m21, b.m21, tol);
    EXPECT_NEAR(a.m22, b.m22, tol);
    EXPECT_NEAR(a.dx, b.dx, tol);
    EXPECT_NEAR(a.dy, b.dy, tol);
}

} // namespace

TEST(XForm, ConstructorsAndQTransformRoundTrip)
{
    EXPECT_TRUE(XForm().isIdentity());
    EXPECT_TRUE(XForm(Point2(3, -4)).isLinearIdentity());
    EXPECT_EQ(XForm(Point2(3, -4)).map({1, 1}), Point2(4, -3));
    EXPECT_EQ(XForm(2.0f).map({1, -3}), Point2(2, -6));

    const XForm a(1, 2, 3, 4, 5, 6);
    const QTransform q = a.toQTransform();
    // Row-vector mapping agrees with the toolkit's.
    EXPECT_EQ(q.map(QPointF(7, -1)), QPointF(a.map({7, -1}).x, a.map({7, -1}).y));
    EXPECT_EQ(XForm(q), a);

    // Projective terms are dropped and values narrowed to float.
    const XForm p(QTransform(0.1, 0, 0.5, 0, 1, 0.25, 7, 8, 1));
    EXPECT_EQ(p.m11, 0.1f);
    EXPECT_EQ(p.dx, 7.0f);
    EXPECT_EQ(p.m22, 1.0f);
}

TEST(XForm, IdentityIsBitExact)
{
    EXPECT_TRUE(XForm::identity.isIdentity());
    EXPECT_FALSE(XForm(1, -0.0f, 0, 1, 0, 0).isIdentity());
    EXPECT_FALSE(XForm(1, -0.0f, 0, 1, 0, 0).isLinearIdentity());
    EXPECT_TRUE(XForm(1, 0, 0, 1, 5, 7).isLinearIdentity());
    EXPECT_FALSE(XForm(1, 0, 0, 1, 5, 7).isIdentity());
    EXPECT_FALSE(XForm(1, 0, 0, 1, -0.0f, 0).isIdentity());
}

TEST(XForm, ProductAppliesLeftOperandFirst)
{
    const XForm t1(Point2(1, 2)), t2(Point2(10, 20));
    expectNear(t1 * t2, XForm(Point2(11, 22)), 0);

    const XForm scaleThenShift = XForm(2.0f) * XForm(Point2(3, 4));
    EXPECT_EQ(scaleThenShift.map({1, 0}), Point2(5, 4));

    XForm r;
    r.setRotation(0.7f);
    const XForm m = r * XForm(Point2(3, 4));
    const Point2 p(2, -1);
    const Point2 viaBoth = XForm(Point2(3, 4)).map(r.map(p));
    EXPECT_NEAR(m.map(p).x, viaBoth.x, 1e-6f);
    EXPECT_NEAR(m.map(p).y, viaBoth.y, 1e-6f);

    // The QTransform form gives the same coefficients, rounded to float.
    const XForm a(0.3f, 1.1f, -2, 0.7f, 5, 6);
    const XForm b(1.7f, 0.2f, 0.4f, -3, 8, 9);
    const XForm viaQ(a * b.toQTransform());
    expectNear(viaQ, a * b, 1e-5f);
    const QTransform q = a * QTransform(0.1, 0, 0, 0.1, 0, 0);
    EXPECT_EQ(q.m11(), double(float(double(0.3f) * 0.1)));
}

TEST(XForm, InverseUndoesAndSurvivesSingularTransforms)
{
    expectNear(XForm(2, 0, 0, 2, 4, 6).inverted(), XForm(0.5f, 0, 0, 0.5f, -2, -3), 0);

    const XForm a(0.3f, 1.1f, -2, 0.7f, 5, 6);
    expectNear(a * a.inverted(), XForm::identity);
    expectNear(a.inverted() * a, XForm::identity);

    struct Case { XForm singular; float det; };
    const Case cases[] = {
        {XForm(0, 0, 0, 0, 0, 0), 1e-10f},       // exact zero counts as positive
        {XForm(1, 2, 2, 4, 0, 0), 1e-10f},       // parallel rows
        {XForm(1e-6f, 0, 0, -1e-6f, 0, 0), -1e-10f},
    };
    for (const Case& c : cases) {
        const XForm inv = c.singular.inverted();
        const float f = 1.0f / c.det;
        EXPECT_EQ(inv.m11, c.singular.m22 * f);
        EXPECT_EQ(inv.m12, -c.singular.m12 * f);
        EXPECT_TRUE(std::isfinite(inv.m11) && std::isfinite(inv.m12) && std::isfinite(inv.dx));
    }
}

TEST(XForm, RotateScaleTranslateShear)
{
    XForm r(Point2(1, 0));
    r.rotate(kHalfPi);
    // The offset rotates with the linear part: the same as multiplying by R on the right.
    XForm rot;
    rot.setRotation(kHalfPi);
    expectNear(r, XForm(Point2(1, 0)) * rot);
    EXPECT_NEAR(r.dx, 0.0f, 1e-6f);
    EXPECT_NEAR(r.dy, -1.0f, 1e-6f);

    XForm keepsOffset(Point2(5, 6));
    keepsOffset.setRotation(1.0f);
    EXPECT_EQ(keepsOffset.dx, 5.0f);
    EXPECT_EQ(keepsOffset.m21, std::sin(1.0f));

    XForm s(1, 2, 3, 4, 5, 6);
    s.scale(2.0f, 10.0f);
    EXPECT_EQ(s, XForm(2, 20, 6, 40, 10, 60));
    s.scale(0.5f);
    EXPECT_EQ(s, XForm(1, 10, 3, 20, 5, 30));
    s.translate({1, -1});
    EXPECT_EQ(s.dx, 6.0f);
    EXPECT_EQ(s.dy, 29.0f);
    s.setTranslation({0, 0});
    s.setShear({0.5f, 0.25f});
    EXPECT_EQ(s, XForm(1, 0.25f, 0.5f, 20, 0, 0));
}

TEST(XForm, DecomposeRotationMirrorAndShear)
{
    float angle, shear;
    Point2 shift, scale;

    XForm r(Point2(3, 4));
    r.setRotation(kHalfPi);
    r.decompose(angle, shift, scale, shear);
    EXPECT_FLOAT_EQ(angle, kHalfPi);
    EXPECT_EQ(shift, Point2(3, 4));
    EXPECT_FLOAT_EQ(scale.x, 1);
    EXPECT_FLOAT_EQ(scale.y, 1);
    EXPECT_NEAR(shear, 0, 1e-6f);

    XForm mirror;
    mirror.scale(1, -1);
    mirror.decompose(angle, shift, scale, shear);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(scale, Point2(1, -1));
    EXPECT_NEAR(shear, 0, 1e-6f);

    // Rows at 135 degrees: shear of +45 degrees.
    XForm(1, 0, -1, 1, 0, 0).decompose(angle, shift, scale, shear);
    EXPECT_NEAR(shear, kHalfPi / 2, 1e-6f);
    EXPECT_FLOAT_EQ(scale.y, std::sqrt(2.0f));

    // Degenerate rows give a finite shear rather than NaN.
    XForm(0, 0, 0, 1, 0, 0).decompose(angle, shift, scale, shear);
    EXPECT_EQ(shear, 0.0f);
    XForm(1, 1, 1, 1.0000001f, 0, 0).decompose(angle, shift, scale, shear);
    EXPECT_TRUE(std::isfinite(shear));
}
