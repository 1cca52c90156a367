#include "geometry/XForm.h"
#include "geometry/XFormD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

XFormD product(const XFormD& a, const XFormD& b)
{
    return {a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22,
            a.m21 * b.m11 + a.m22 * b.m21, a.m21 * b.m12 + a.m22 * b.m22,
            a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

} // namespace

TEST(XFormD, InverseUndoesTheTransform)
{
    const XFormD t{0.8, -1.7, 2.5, 0.3, 14.25, -3.5};
    const XFormD identity = product(t, t.inverted());
    const double expected[] = {1, 0, 0, 1, 0, 0};
    const double got[] = {identity.m11, identity.m12, identity.m21, identity.m22, identity.dx, identity.dy};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-12) << i;
    const QPointF p = t.inverted().map(t.map({3, -7}));
    EXPECT_NEAR(p.x(), 3.0, 1e-12);
    EXPECT_NEAR(p.y(), -7.0, 1e-12);
}

TEST(XFormD, SingularInverseIsFinite)
{
    for (const XFormD& t : {XFormD{0, 0, 0, 0, 1, 2}, XFormD{1, 2, 2, 4, 0, 0}, XFormD{1, 2, 2, 4 - 1e-12, 0, 0}}) {
        const XFormD inv = t.inverted();
        for (double v : {inv.m11, inv.m12, inv.m21, inv.m22, inv.dx, inv.dy})
            EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_DOUBLE_EQ(XFormD({1, 0, 0, 1e-11, 0, 0}).inverted().m11, 1e-11 / 1e-10);
    EXPECT_DOUBLE_EQ(XFormD({-1, 0, 0, 1e-11, 0, 0}).inverted().m11, 1e-11 / -1e-10);
}

TEST(XFormD, RotateAndTranslateMatchTheFloatTransform)
{
    XFormD d{2, 0.5, -1, 3, 4, 5};
    XForm f{2, 0.5f, -1, 3, 4, 5};
    d.rotate(0.7);
    f.rotate(0.7f);
    d.translate({1.5, -2});
    f.translate({1.5f, -2});
    const double dv[] = {d.m11, d.m12, d.m21, d.m22, d.dx, d.dy};
    const float fv[] = {f.m11, f.m12, f.m21, f.m22, f.dx, f.dy};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(dv[i], fv[i], 1e-5) << i;

    XFormD quarter;
    quarter.rotate(std::numbers::pi / 2);
    const QPointF p = quarter.map({1, 0});
    EXPECT_NEAR(p.x(), 0.0, 1e-15);
    EXPECT_NEAR(p.y(), -1.0, 1e-15);
}
