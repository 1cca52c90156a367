#include "calib/LensEvaluation.h"

#include "executor/calib/LensPatterns.h"

#include <gtest/gtest.h>

#include <cmath>

using executor::tagLenPar;
using executor::tagPymPointF;
namespace lens = executor::lens;

namespace {

// An identity lens record (no shear, slopes, cross terms or warp; unit scales).
tagLenPar identity(double galvoSize)
{
    tagLenPar par;
    par.galvoSize = galvoSize;
    return par;
}

enum class Variant { P, Q, Box };

tagPymPointF evaluate(const tagLenPar& par, tagPymPointF in, Variant v)
{
    tagPymPointF out;
    const bool done = v == Variant::P ? lens::calib9PtEvalP(par, in, out)
                      : v == Variant::Q ? lens::calib9PtEvalQ(par, in, out)
                                        : lens::calibBoxEval(par, in, out);
    EXPECT_TRUE(done);
    return out;
}

} // namespace

TEST(LensEvaluation, TheIdentityRecordScalesAboutTheCentreAndClamps)
{
    struct Case {
        tagPymPointF in;
        tagPymPointF expected;
    };
    const Case cases[] = {
        {{10, -10}, {38229.25F, 27306.75F}},
        {{0, 0}, {32768, 32768}},
        {{70, -70}, {65535, 0}},  // beyond the field: clamped
    };
    const tagLenPar par = identity(120);
    for (const Variant v : {Variant::P, Variant::Q, Variant::Box}) {
        for (const Case& c : cases) {
            const tagPymPointF out = evaluate(par, c.in, v);
            EXPECT_FLOAT_EQ(out.x, c.expected.x) << static_cast<int>(v) << " " << c.in.x;
            EXPECT_FLOAT_EQ(out.y, c.expected.y) << static_cast<int>(v) << " " << c.in.y;
        }
    }
}

TEST(LensEvaluation, RatioTablesApplyOnlyBelowAFullTableAndAwayFromZero)
{
    tagLenPar par = identity(100);
    par.calPar.nEquiCor = 1;
    auto& xt = executor::lensTable(par, executor::LensTable::XT);
    auto& xr = executor::lensTable(par, executor::LensTable::XR);
    xr.fill(2.0);
    for (int i = 0; i < 100; ++i)
        xt[static_cast<size_t>(i)] = -50 + i;
    struct Case {
        int lineCount;
        float x;
        float expected;
    };
    const Case cases[] = {
        {100, 10, 32768 + 6553.5F},      // a full table is refused: ratio 1
        {1, 10, 32768 + 2 * 6553.5F},    // one entry: its ratio everywhere
        {1, -10, 32768 - 2 * 6553.5F},
        {1, 0, 32768},                   // except at 0
    };
    for (const Case& c : cases) {
        par.calPar.nEquiPntNum = c.lineCount;
        EXPECT_FLOAT_EQ(evaluate(par, {c.x, 0}, Variant::P).x, c.expected) << c.lineCount << " " << c.x;
    }
    // Between entries the ratio is interpolated.
    const tagLenPar::Table set{-10, 0, 10};
    const tagLenPar::Table ratio{1, 2, 4};
    EXPECT_DOUBLE_EQ(lens::ratioLookup(3, 5, set, ratio), 3.0);
    EXPECT_DOUBLE_EQ(lens::ratioLookup(3, -20, set, ratio), 1.0);
    EXPECT_DOUBLE_EQ(lens::ratioLookup(3, 20, set, ratio), 4.0);
    const tagLenPar::Table unsorted{10, -10, 0};
    EXPECT_DOUBLE_EQ(lens::ratioLookup(3, 5, unsorted, ratio), 1.0);
}

TEST(LensEvaluation, GridOffsetsTakeTheFirstCellAndTheClampedPoint)
{
    tagLenPar par = identity(100);
    par.ValSize = 80;
    // Two cells side by side measured apart: the left column of points shifted by 1 mm in x,
    // the middle by 2 mm, the right by 3 mm.
    param::StackData grid = kittest::shiftedGrid(3, 80, 0, 0);
    for (size_t i = 0; i < grid.gridPoints.size(); ++i)
        grid.gridPoints[i].X += static_cast<float>(1 + i % 3);
    EXPECT_FLOAT_EQ(lens::gridOffset(par, {-40, 40}, grid).x, 1);
    EXPECT_FLOAT_EQ(lens::gridOffset(par, {-20, 20}, grid).x, 1.5F);
    // On the shared edge x = 0 of the top-left and top-right cells: the first cell, whose right
    // edge is the middle column.
    EXPECT_FLOAT_EQ(lens::gridOffset(par, {0, 20}, grid).x, 2);
    // Beyond ValSize / 2 the lookup uses the border.
    EXPECT_FLOAT_EQ(lens::gridOffset(par, {90, 20}, grid).x, 3);
    // Fewer than two points a side: nothing.
    param::StackData single;
    single.nGridSize = 1;
    single.gridPoints.resize(1);
    EXPECT_FLOAT_EQ(lens::gridOffset(par, {0, 0}, single).x, 0);

    // The rest of the evaluation keeps the unclamped point: 90 mm gives 90 u - 3 u.
    par.calPar.stackData = {grid};
    EXPECT_FLOAT_EQ(evaluate(par, {60, 20}, Variant::P).x, std::min(65535.0F, 32768 + 57 * 655.35F));
    EXPECT_FLOAT_EQ(evaluate(par, {30, 20}, Variant::P).x, static_cast<float>(32768 + (30 - 2.75) * 655.35));
}

TEST(LensEvaluation, ASmallGridOffsetIsIgnoredInPAndQuarteredOtherwise)
{
    tagLenPar par = identity(100);
    par.calPar.stackData = {kittest::shiftedGrid(5, 80, 0.0009F, 0)};
    const float plain = 32768 + 10 * 655.35F;
    EXPECT_FLOAT_EQ(evaluate(par, {10, 10}, Variant::P).x, plain);
    const float quarter = evaluate(par, {10, 10}, Variant::Q).x;
    EXPECT_NEAR(quarter, plain - 655.35 * 0.0009 / 4, 0.01);
    EXPECT_LT(quarter, plain);
    // A larger one is applied whole in both.
    par.calPar.stackData = {kittest::shiftedGrid(5, 80, 0.5F, 0)};
    EXPECT_NEAR(evaluate(par, {10, 10}, Variant::P).x, plain - 655.35 * 0.5, 0.01);
    EXPECT_NEAR(evaluate(par, {10, 10}, Variant::Q).x, plain - 655.35 * 0.5, 0.01);
}

TEST(LensEvaluation, ParallelCellEdgesGiveNoOffsetFromThatGrid)
{
    tagLenPar par = identity(100);
    param::StackData grid = kittest::shiftedGrid(2, 80, 0, 0);
    // All four actual positions on the line y = 5: the edge lines coincide and never cross.
    const float measuredX[] = {-40, 40, -30, 50};
    for (size_t i = 0; i < 4; ++i) {
        grid.gridPoints[i].X = measuredX[i];
        grid.gridPoints[i].Y = 5;
    }
    const tagPymPointF offset = lens::gridOffset(par, {10, 10}, grid);
    EXPECT_EQ(offset.x, 0);
    EXPECT_EQ(offset.y, 0);
    par.calPar.stackData = {grid};
    const tagPymPointF out = evaluate(par, {10, 10}, Variant::Q);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y));
    EXPECT_FLOAT_EQ(out.x, 32768 + 6553.5F);
}

TEST(LensEvaluation, TheBoxScalesInPercentAndTakesItsEqualScaleTables)
{
    tagLenPar par = identity(100);
    par.scaleX = 101;
    EXPECT_FLOAT_EQ(evaluate(par, {10, 10}, Variant::Box).x, static_cast<float>(32768 + static_cast<float>(10.1) * 655.35));
    EXPECT_FLOAT_EQ(evaluate(par, {10, 10}, Variant::Box).y, 32768 + 6553.5F);
    par.scaleX = 100;
    par.bEquiScaleCor = 1;
    par.equiCorNum = 1;
    par.fsrX[0] = 0.5;
    par.fsrY[0] = 1;
    EXPECT_FLOAT_EQ(evaluate(par, {10, 10}, Variant::Box).x, 32768 + 6553.5F / 2);
    // The lookup takes the point with the box inverts undone.
    par.equiCorNum = 2;
    par.setValX[0] = -1;
    par.setValX[1] = 1;
    par.fsrX[0] = 0.5;
    par.fsrX[1] = 2;
    par.bXInvert = 1;
    EXPECT_FLOAT_EQ(evaluate(par, {10, 0}, Variant::Box).x, 32768 + 6553.5F / 2);
}

TEST(LensEvaluation, ATermThatIsNoNumberSendsTheHeadToTheCentre)
{
    tagLenPar par = identity(100);
    par.calPar.pt9Data.k[2] = 1e308;  // 0 x (k[2] y y) = 0 x infinity
    for (const Variant v : {Variant::P, Variant::Q}) {
        const tagPymPointF out = evaluate(par, {0, 50}, v);
        EXPECT_EQ(out.x, 32768);
        EXPECT_FLOAT_EQ(out.y, 65535);
        EXPECT_EQ(evaluate(par, {10, 50}, v).x, 65535);  // an infinite one is clamped
    }
}
