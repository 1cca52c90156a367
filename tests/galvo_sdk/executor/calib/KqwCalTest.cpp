#include "executor/calib/KqwCal.h"

#include "ExecutorTestAccess.h"
#include "executor/calib/LensPatterns.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using executor::CalVerion;
using executor::KqwCal;
using executor::tagCalData;
using executor::tagLenPar;
using executor::tagPymPointF;
using Access = executor::_impl::TestAccess;

TEST(KqwCal, PlainScalingTakesTheLensFlagsAndClamps)
{
    KqwCal cal;
    tagLenPar par;
    struct Case {
        tagPymPointF in;
        float x;
    };
    for (const Case& c : {Case{{0, 0}, 32768}, Case{{50, 0}, 65535}, Case{{-50, 0}, 0.5F}}) {
        tagPymPointF out;
        EXPECT_TRUE(Access::scaleOnly(cal, c.in, out, par));
        EXPECT_FLOAT_EQ(out.x, c.x) << c.in.x;
        EXPECT_FLOAT_EQ(out.y, 32768);
    }
    // Flip and X invert negate y, not x, and exchange nothing; the box flags and mode are ignored.
    par.calPar.nXYFlip = 1;
    par.calPar.nXInvert = 1;
    par.bXInvert = 1;
    par.bUseCorFile = 0;
    tagPymPointF out;
    Access::scaleOnly(cal, {10, 20}, out, par);
    EXPECT_FLOAT_EQ(out.x, 32768 + 6553.5F);
    EXPECT_FLOAT_EQ(out.y, 32768 - 13107);
}

TEST(KqwCal, APointIsNegatedThenOffsetInBoxModeAndEvaluatedByItsMode)
{
    KqwCal cal;
    tagLenPar par;
    par.bXInvert = 1;
    par.offset.x = 1;
    tagPymPointF out;
    ASSERT_TRUE(Access::calibPoint(cal, par, {2, 0}, out));
    EXPECT_FLOAT_EQ(out.x, 32768 - 655.35F);  // -2 + 1 = -1 mm
    // Nine-point mode: the lens flags, no offset; version 0 evaluates by the Q variant.
    par.bUseCorFile = 1;
    par.calPar.nXYFlip = 1;
    par.calPar.nYInvert = 1;
    par.calPar.pt9Data.quadCoefX[1] = 0.01;
    ASSERT_TRUE(Access::calibPoint(cal, par, {2, 3}, out));
    EXPECT_FLOAT_EQ(out.x, static_cast<float>(32768 + static_cast<float>(-2 + 0.04) * 655.35));
    EXPECT_FLOAT_EQ(out.y, 32768 + 3 * 655.35F);
}

TEST(KqwCal, TheRedLightScalesAboutTheCentreAndShiftsByItsOffset)
{
    KqwCal cal;
    tagLenPar par;
    par.bUseCorFile = 1;
    par.redScale = {0.5F, 0.5F};
    par.redOffset = {1, 0};
    // 40000 before the red light: 7232 from the centre, halved.
    const float mm = static_cast<float>((40000 - 32768) / 655.35);
    tagPymPointF out;
    Access::withRedLight(cal, {mm, 0}, out, par, false);
    EXPECT_NEAR(out.x, 40000, 0.01);
    struct Case {
        uint32_t flip, xInvert, yInvert;
        float sign;
    };
    for (const Case& c : {Case{0, 0, 0, 1}, Case{0, 0, 1, -1}, Case{0, 1, 0, 1}, Case{1, 1, 0, -1}, Case{1, 0, 1, 1}}) {
        par.calPar.nXYFlip = static_cast<int32_t>(c.flip);
        par.calPar.nXInvert = static_cast<int32_t>(c.xInvert);
        par.calPar.nYInvert = static_cast<int32_t>(c.yInvert);
        // The point's own inverts move it; feed the point that lands on 40000 for these flags.
        tagPymPointF in{mm, 0};
        if ((c.flip == 0 && c.xInvert) || (c.flip && c.yInvert))
            in.x = -mm;
        EXPECT_TRUE(Access::withRedLight(cal, in, out, par, true));
        EXPECT_NEAR(out.x, 36384 + c.sign * 655.35, 0.01) << c.flip << c.xInvert << c.yInvert;
    }
}

TEST(KqwCal, ManualBoxParametersAreCutToSixDecimals)
{
    KqwCal cal;
    double lvs[9] = {1, 1, 90, 0, 1, 0, 0, 1, 0};
    double par[9] = {0.1234569, -0.1234569, 0, 0, 0.5, 7, 0, 0, 0};
    double out[8];
    EXPECT_TRUE(cal.getRecManParas(lvs, par, out));
    EXPECT_DOUBLE_EQ(out[0], 0.123456);
    EXPECT_DOUBLE_EQ(out[1], -0.123456);
    EXPECT_DOUBLE_EQ(out[4], 0.5);
    EXPECT_DOUBLE_EQ(out[5], 7);
    EXPECT_DOUBLE_EQ(out[6], -1.0 / 2 * 0);
    lvs[2] = 45;
    lvs[3] = 2;
    EXPECT_TRUE(cal.getRecManParas(lvs, par, out));
    const double expected = 0.5 - 1 / std::tan(45 * 3.14159 / 180);
    EXPECT_DOUBLE_EQ(out[4], std::trunc(expected * 1e6) / 1e6);
    EXPECT_NEAR(out[4], 0.5 - 1.0000013, 1e-6);
    EXPECT_DOUBLE_EQ(out[6], 1.0);  // (L3 - L5) / (2 L7)
    EXPECT_DOUBLE_EQ(out[2], 0);
}

TEST(KqwCal, CalibrationPointsOfAFile)
{
    kittest::TempFolder folder;
    const std::string file = folder.file("lens.ucf");
    KqwCal cal;
    tagLenPar par = kittest::recordWith(kittest::perfectPoints());
    par.calPar.stackData = {kittest::shiftedGrid(3, 80, 0.25F, 0), kittest::shiftedGrid(5, 80, 0, 0)};
    ASSERT_TRUE(cal.saveUcf(file.c_str(), par, CalVerion::TextFile));

    tagCalData points[25];
    int size = 3;
    EXPECT_TRUE(cal.getCalibPnts(file.c_str(), -1, size, points));
    EXPECT_EQ(size, 3);
    EXPECT_EQ(points[8].x, 50);
    size = 3;
    EXPECT_TRUE(cal.getCalibPnts(file.c_str(), 0, size, points));
    EXPECT_EQ(size, 3);
    EXPECT_EQ(points[0].X, -39.75F);
    size = 4;
    EXPECT_FALSE(cal.getCalibPnts(file.c_str(), 2, size, points));
    EXPECT_EQ(size, 4);

    // Layer 5 appends grid 2; the file is rewritten as version 0x60.
    tagCalData four[4] = {{-1, 1, -1, 1}, {1, 1, 1, 1}, {-1, -1, -1, -1}, {1, -1, 1, -1}};
    EXPECT_TRUE(cal.setCalibPnts(file.c_str(), 5, 2, four));
    tagLenPar back;
    ASSERT_TRUE(cal.loadUcf(file.c_str(), back));
    ASSERT_EQ(back.calPar.stackData.size(), 3U);
    EXPECT_EQ(back.calPar.stackData[2].nGridSize, 2);
    EXPECT_EQ(back.calPar.stackData[2].gridPoints[3], four[3]);
    EXPECT_EQ(static_cast<int>(back.calPar.calVersion), 0x60);

    // A size that does not match the grid changes no point and still saves; the base points.
    kittest::TempFolder other;
    tagLenPar p = par;
    const std::string second = other.file("lens.ucf");
    ASSERT_TRUE(cal.saveUcf(second.c_str(), p, CalVerion::TextFile));
    EXPECT_TRUE(cal.setCalibPnts(second.c_str(), 0, 2, four));
    ASSERT_TRUE(cal.loadUcf(second.c_str(), back));
    EXPECT_EQ(back.calPar.stackData[0], par.calPar.stackData[0]);
    EXPECT_EQ(static_cast<int>(back.calPar.calVersion), 0x60);
    tagCalData nine[9];
    for (int i = 0; i < 9; ++i)
        nine[i] = {static_cast<float>(i), 0, static_cast<float>(i), 0};
    EXPECT_TRUE(cal.setCalibPnts(second.c_str(), -1, 3, nine));
    ASSERT_TRUE(cal.loadUcf(second.c_str(), back));
    EXPECT_EQ(back.calPar.pt9Data.PNT[7], nine[7]);

    // A missing file acts as a default record: nine zero points, no grids.
    size = 3;
    EXPECT_TRUE(cal.getCalibPnts(folder.file("absent").c_str(), -1, size, points));
    EXPECT_EQ(points[8].x, 0);
    EXPECT_FALSE(cal.getCalibPnts(folder.file("absent").c_str(), 0, size, points));
}

TEST(KqwCal, HeaderValuesOfAFile)
{
    kittest::TempFolder folder;
    const std::string file = folder.file("lens.ucf");
    tagLenPar par;
    par.galvoSize = 150;
    par.ValSize = 120;
    par.calPar.nEquiPntNum = 9;
    KqwCal cal;
    ASSERT_TRUE(cal.saveUcf(file.c_str(), par, CalVerion::Computed));
    double galvo = 0, work = 0;
    int count = 0;
    EXPECT_TRUE(cal.getBasePara(file.c_str(), galvo, work, count));
    EXPECT_EQ(galvo, 150);
    EXPECT_EQ(work, 120);
    EXPECT_EQ(count, 9);
    galvo = 1;
    EXPECT_TRUE(cal.getBasePara(folder.file("absent").c_str(), galvo, work, count));
    EXPECT_EQ(galvo, 1);
}

TEST(KqwCal, EqualPointsReachTheLensFileTables)
{
    kittest::TempFolder folder;
    const std::string file = folder.file("lens.ucf");
    KqwCal cal;
    tagLenPar par;
    par.calPar.nEquiPntNum = 3;
    auto& xt = executor::lensTable(par, executor::LensTable::XT);
    auto& xa = executor::lensTable(par, executor::LensTable::XA);
    xt = {-10, 0, 10};
    xa = {-11, 0, 12};
    ASSERT_TRUE(cal.saveUcf(file.c_str(), par, CalVerion::Computed));
    tagPymPointF points[100];
    int count = 0;
    EXPECT_TRUE(cal.getEqualPnts(file.c_str(), 0, count, points));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(points[2].x, 10);
    EXPECT_EQ(points[2].y, 12);

    // The file carries no ratios, so a write starts them at 1 and saves the tables.
    tagPymPointF changed[3] = {{-10, -10}, {0, 0}, {10, 8}};
    EXPECT_TRUE(cal.setEqualPnts(file.c_str(), 0, 3, changed));
    EXPECT_TRUE(cal.getEqualPnts(file.c_str(), 0, count, points));
    EXPECT_EQ(points[2].y, 8);
    EXPECT_EQ(points[0].y, -10);
}
