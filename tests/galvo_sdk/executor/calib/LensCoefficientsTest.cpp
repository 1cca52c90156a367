#include "calib/LensCoefficients.h"

#include "executor/calib/LensPatterns.h"

#include <gtest/gtest.h>

#include <cmath>

using executor::CalVerion;
using executor::tagLenPar;
namespace lens = executor::lens;

namespace {

constexpr double kHalfPi = 1.5707963267948966;

tagLenPar computed(tagLenPar par, CalVerion version)
{
    par.calPar.calVersion = version;
    lens::computeCoefs(par);
    return par;
}

const CalVerion kBothVariants[] = {CalVerion::TextFile, CalVerion::Computed};

} // namespace

TEST(LensCoefficients, APerfectPatternGivesTheNeutralCoefficients)
{
    for (const CalVerion version : kBothVariants) {
        SCOPED_TRACE(static_cast<int>(version));
        const tagLenPar par = computed(kittest::recordWith(kittest::perfectPoints()), version);
        const auto& c = par.calPar.pt9Data;
        for (const double axis : {c.AxisXL, c.AxisXR, c.AxisYT, c.AxisYB})
            EXPECT_EQ(axis, 50);
        EXPECT_EQ(c.OX, 0);
        EXPECT_EQ(c.OY, 0);
        for (const double scale : {c.SXL, c.SXR, c.SX, c.SYT, c.SYB, c.SY})
            EXPECT_EQ(scale, 1);
        EXPECT_DOUBLE_EQ(c.Y2XAngle, kHalfPi);
        EXPECT_EQ(c.PLX, 0);
        EXPECT_EQ(c.PLY, 0);
        for (const double slope : {c.TXL, c.TXR, c.TYT, c.TYB})
            EXPECT_EQ(slope, 0);
        EXPECT_EQ(c.k[0], 1);
        EXPECT_EQ(c.k[1], 1);
        EXPECT_EQ(c.k[2], 0);
        EXPECT_EQ(c.k[3], 0);
        if (version != CalVerion::TextFile) {
            EXPECT_EQ(c.quadCoefX[1], 0);
            EXPECT_EQ(c.quadCoefY[1], 0);
            EXPECT_EQ(c.quadCoefX[0], 1);
        }
    }
}

TEST(LensCoefficients, MeasuredDeviationsShowInTheAxesScalesAndShear)
{
    const double d = 0.01;
    const auto raised = kittest::ninePoints(100, [&](float& X, float& Y) {
        if (Y == 0) {  // the middle row turns by d about the centre
            const double x = X;
            X = static_cast<float>(x * std::cos(d));
            Y = static_cast<float>(x * std::sin(d));
        }
    });
    const auto shrunk = kittest::ninePoints(100, [](float& X, float& Y) {
        X *= 0.98F;
        Y *= 0.98F;
    });
    for (const CalVerion version : kBothVariants) {
        SCOPED_TRACE(static_cast<int>(version));
        const auto& tilted = computed(kittest::recordWith(raised), version).calPar.pt9Data;
        EXPECT_NEAR(tilted.Y2XAngle, kHalfPi + d, 1e-6);
        EXPECT_NEAR(tilted.PLX, std::tan(d), 1e-6);
        EXPECT_EQ(tilted.PLY, tilted.PLX);
        const auto& small = computed(kittest::recordWith(shrunk), version).calPar.pt9Data;
        EXPECT_NEAR(small.AxisXL, 49, 1e-5);
        EXPECT_NEAR(small.SXL, 100 / 98.0, 1e-6);
        EXPECT_NEAR(small.SX, 100 / 98.0, 1e-6);
        EXPECT_NEAR(small.SY, 100 / 98.0, 1e-6);
    }
}

TEST(LensCoefficients, ThePVariantRotatesOnlyABentPatternAndByLessThanAQuarterTurn)
{
    // Turned as a whole, both middle lines stay straight: no rotation, the axes as measured.
    const double t = 0.05;
    const auto turned = kittest::ninePoints(100, [&](float& X, float& Y) {
        const double x = X, y = Y;
        X = static_cast<float>(x * std::cos(t) - y * std::sin(t));
        Y = static_cast<float>(x * std::sin(t) + y * std::cos(t));
    });
    const tagLenPar still = computed(kittest::recordWith(turned), CalVerion::TextFile);
    EXPECT_EQ(still.calPar.pt9Data.AxisXL, std::fabs(turned[3].X));

    // A bent middle row and a column leaning the other way: the column is the reference, and the
    // estimate above a quarter turn comes back by a half turn, so the fit stays small.
    auto bent = kittest::perfectPoints();
    bent[3].Y = 1;
    bent[1].X = -1;
    bent[7].X = 1;
    const auto& c = computed(kittest::recordWith(bent), CalVerion::TextFile).calPar.pt9Data;
    EXPECT_LT(std::fabs(c.k[2]), 0.1);
    EXPECT_LT(std::fabs(c.k[3]), 0.1);
    EXPECT_NEAR(c.AxisYT, 50, 0.1);
}

TEST(LensCoefficients, ComputingTwiceGivesTheSameAndADegeneratePatternKeepsItsValues)
{
    const auto measured = kittest::ninePoints(100, [](float& X, float& Y) {
        X = X * 1.01F + 0.0002F * X * X;
        Y = Y * 0.99F - 0.1F;
    });
    for (const CalVerion version : kBothVariants) {
        const tagLenPar once = computed(kittest::recordWith(measured), version);
        const tagLenPar twice = computed(once, version);
        EXPECT_EQ(once.calPar.pt9Data, twice.calPar.pt9Data);
    }
    EXPECT_NE(computed(kittest::recordWith(measured), CalVerion::TextFile).calPar.pt9Data,
              computed(kittest::recordWith(measured), CalVerion::Computed).calPar.pt9Data);

    // Every point measured at the centre: the scales, the axis angle and the fits would be
    // infinite or not a number; they keep their earlier values.
    const auto collapsed = kittest::ninePoints(100, [](float& X, float& Y) { X = Y = 0; });
    for (const CalVerion version : kBothVariants) {
        const auto& c = computed(kittest::recordWith(collapsed), version).calPar.pt9Data;
        EXPECT_EQ(c.SX, 1);
        EXPECT_EQ(c.SXL, 1);
        EXPECT_EQ(c.Y2XAngle, kHalfPi);
        EXPECT_EQ(c.k[2], 0);
        EXPECT_EQ(c.quadCoefX[1], 0);
        for (const double v : c.k)
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_EQ(c.AxisXL, 0);  // finite values are stored
    }
}

TEST(LensCoefficients, LeastSquaresOfOneUnknown)
{
    EXPECT_DOUBLE_EQ(lens::leastSquaresOne({1, 2, 3}, {2, 4, 6}), 2.0);
    EXPECT_DOUBLE_EQ(lens::leastSquaresOne({1, 1}, {1, 3}), 2.0);
    EXPECT_TRUE(std::isnan(lens::leastSquaresOne({0, 0}, {1, 3})));
}
