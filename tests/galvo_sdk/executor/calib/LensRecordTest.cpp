#include "executor/calib/KqwCal.h"
#include "executor/calib/LenPar.h"

#include "executor/calib/LensPatterns.h"

#include <gtest/gtest.h>

using executor::tagLenPar;

TEST(LensRecord, StartsWithTheFieldDefaultsInBoxModeAndTheQVariants)
{
    const tagLenPar par;
    EXPECT_EQ(par.Resolution, 65535);
    EXPECT_EQ(par.nCenter, 32768);
    EXPECT_EQ(par.centerSquare, 1073741824.0);
    EXPECT_EQ(par.galvoSize, 100.0);
    EXPECT_EQ(par.ValSize, 80.0);
    EXPECT_EQ(par.equiCorNum, 21);
    EXPECT_EQ(par.bUseCorFile, 0U);
    EXPECT_EQ(par.redScale.x, 1.0F);
    EXPECT_TRUE(par.calPar.stackData.empty());
    EXPECT_EQ(static_cast<int>(par.calPar.calVersion), 0);
    EXPECT_EQ(par.calPar.nEquiPntNum, 21);
    EXPECT_EQ(par.calPar.pt9Data.Y2XAngle, 1.5707963267948966);

    // Version 0 takes the Q variant: its warp moves a point off the P variant's result.
    tagLenPar q = kittest::recordWith(kittest::perfectPoints());
    q.calPar.pt9Data.quadCoefX[1] = 0.001;
    tagLenPar p = q;
    p.calPar.calVersion = executor::CalVerion::TextFile;
    executor::KqwCal cal;
    executor::tagPymPointF in{20, 0}, outQ, outP;
    cal.Calib9Pt(q, in, outQ);
    cal.Calib9Pt(p, in, outP);
    EXPECT_FLOAT_EQ(outP.x, 32768 + 20 * 655.35F);
    EXPECT_FLOAT_EQ(outQ.x, static_cast<float>(32768 + 20.4 * 655.35));
}

TEST(LensRecord, ACopyOwnsItsGrids)
{
    tagLenPar first;
    first.calPar.stackData = {kittest::shiftedGrid(3, 80, 0, 0), kittest::shiftedGrid(5, 80, 0, 0)};
    tagLenPar copy = first;
    copy.calPar.stackData[1].gridPoints[4].X = 7;
    copy.calPar.stackData.pop_back();
    ASSERT_EQ(first.calPar.stackData.size(), 2U);
    EXPECT_NE(first.calPar.stackData[1].gridPoints[4].X, 7);
    EXPECT_EQ(copy.calPar.stackData.size(), 1U);
}
