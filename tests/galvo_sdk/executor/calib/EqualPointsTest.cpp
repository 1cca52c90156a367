#include "calib/EqualPoints.h"

#include <gtest/gtest.h>

using executor::tagLenPar;
using executor::tagPymPointF;
namespace lens = executor::lens;

TEST(EqualPoints, RatiosFollowTheSetAndActualValues)
{
    struct Case {
        const char* name;
        double ratio, set, actual;
        tagPymPointF written;
        double expected;
    };
    const Case cases[] = {
        {"zero ratio becomes 1", 0, 10, 10, {10, 12}, 1.0},
        {"same set, new actual: times set / actual", 2, 10, 10, {10, 8}, 2.0 * (10.0F / 8.0F)},
        {"new set: kept", 2, 10, 10, {11, 8}, 2},
        {"nothing changed: kept", 2, 10, 10, {10, 10}, 2},
        {"set near 0: 1", 2, 0.0001, 1, {0.0001F, 2}, 1},
        {"actual 0: kept", 2, 10, 10, {10, 0}, 2},
    };
    for (const Case& c : cases) {
        for (const bool lensMode : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (lensMode ? " lens" : " box"));
            tagLenPar par;
            par.bUseCorFile = lensMode ? 1 : 0;
            auto& set = lensMode ? executor::lensTable(par, executor::LensTable::XT) : par.setValX;
            auto& actual = lensMode ? executor::lensTable(par, executor::LensTable::XA) : par.actualValX;
            auto& ratio = lensMode ? executor::lensTable(par, executor::LensTable::XR) : par.fsrX;
            set[0] = static_cast<float>(c.set);
            actual[0] = static_cast<float>(c.actual);
            ratio[0] = c.ratio;
            lens::setEqualPoints(par, 0, 1, &c.written, lens::EqualTables::ByMode);
            EXPECT_DOUBLE_EQ(ratio[0], c.expected);
            EXPECT_EQ(set[0], c.written.x);
            EXPECT_EQ(actual[0], c.written.y);
        }
    }
    // Reading gives the whole count and at most 100 pairs; Y is any axis but 0.
    tagLenPar par;
    par.equiCorNum = 150;
    par.setValY[99] = 3;
    tagPymPointF points[100];
    int count = 0;
    lens::getEqualPoints(par, 1, count, points, lens::EqualTables::ByMode);
    EXPECT_EQ(count, 150);
    EXPECT_EQ(points[99].x, 3);
}
