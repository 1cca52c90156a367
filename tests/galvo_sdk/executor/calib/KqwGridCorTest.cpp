#include "executor/calib/KqwGridCor.h"

#include "ExecutorTestAccess.h"
#include "executor/calib/GridPatterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// Named, so that nothing of this file reaches the files after it in a unity batch.
namespace kqwgridcortest {

using executor::GC::calibBoxPara;
using executor::GC::Err;
using executor::GC::GridAfterPara;
using executor::GC::GridCorCoeff;
using executor::GC::GridCorPar;
using executor::GC::GridCorrectCalibResult;
using executor::GC::GridFourPar;
using executor::GC::GridLayerData;
using executor::GC::GridMultiLayerPar;
using executor::GC::KqwGridCor;
using executor::GC::Point;
using gridtest::kUnitsPerMm;
using Access = executor::_impl::TestAccess;

namespace {

constexpr double kCentre = 32768;

// The control position of a logical point (the device centre taken off again).
Point mapped(const KqwGridCor& engine, Point in)
{
    Point out;
    EXPECT_EQ(engine.logicPtToDevPt(in, out), Err::ErrNone) << in.x << ", " << in.y;
    return {out.x - kCentre, out.y - kCentre};
}

void expectNear(Point a, Point b, double tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

Point bilinear(Point c0, Point c1, Point c2, Point c3, double s, double t)
{
    return {c0.x + (c1.x - c0.x) * s + (c3.x - c0.x) * t + (c0.x - c1.x + c2.x - c3.x) * s * t,
            c0.y + (c1.y - c0.y) * s + (c3.y - c0.y) * t + (c0.y - c1.y + c2.y - c3.y) * s * t};
}

// (s, t) of q in the quadrilateral by Newton's method, independent of the engine's quadratic.
std::optional<Point> cellCoordinates(Point c0, Point c1, Point c2, Point c3, Point q)
{
    double s = 0.5;
    double t = 0.5;
    for (int k = 0; k < 50; ++k) {
        const Point f = bilinear(c0, c1, c2, c3, s, t);
        const Point fs{(c1.x - c0.x) + (c0.x - c1.x + c2.x - c3.x) * t, (c1.y - c0.y) + (c0.y - c1.y + c2.y - c3.y) * t};
        const Point ft{(c3.x - c0.x) + (c0.x - c1.x + c2.x - c3.x) * s, (c3.y - c0.y) + (c0.y - c1.y + c2.y - c3.y) * s};
        const double det = fs.x * ft.y - ft.x * fs.y;
        if (det == 0)
            return std::nullopt;
        const double rx = q.x - f.x;
        const double ry = q.y - f.y;
        s += (rx * ft.y - ft.x * ry) / det;
        t += (fs.x * ry - rx * fs.y) / det;
    }
    return Point{s, t};
}

GridCorPar emptyGrid()
{
    return GridCorPar{};
}

GridCorPar gridOfPoints(int cols, int rows)
{
    GridCorPar g;
    g.cols = cols;
    g.rows = rows;
    const size_t n = static_cast<size_t>(cols) * static_cast<size_t>(rows);
    g.logicPts.resize(n);
    g.measPts.resize(n);
    g.ctrlPts.resize(n);
    return g;
}

} // namespace

TEST(KqwGridCor, TheEmptyGridScalesPlainlyWithItsFlipsAndInverts)
{
    struct Case {
        uint8_t xInvert, yInvert, xyFlip;
        Point expected;  // in units of k
    };
    for (const Case& c : {Case{0, 0, 0, {10, 20}}, Case{1, 0, 0, {-10, 20}}, Case{0, 1, 0, {10, -20}},
                          Case{0, 0, 1, {20, 10}}, Case{1, 0, 1, {20, -10}}, Case{1, 1, 1, {-20, -10}}}) {
        SCOPED_TRACE(testing::Message() << int(c.xInvert) << int(c.yInvert) << int(c.xyFlip));
        GridCorPar grid = emptyGrid();
        grid.flags = {c.xInvert, c.yInvert, c.xyFlip};
        KqwGridCor engine;
        GridCorrectCalibResult report;
        ASSERT_EQ(engine.gridCorCompute(grid, nullptr, nullptr, &report), Err::ErrNone);
        expectNear(mapped(engine, {10, 20}), {c.expected.x * kUnitsPerMm, c.expected.y * kUnitsPerMm}, 1e-9, "mapped");
        EXPECT_DOUBLE_EQ(report.scale, kUnitsPerMm);
        EXPECT_EQ(report.rmsError, 0);
        EXPECT_EQ(report.maxError, 0);
    }
}

TEST(KqwGridCor, GridsOutsideTheLimitsAreRefused)
{
    struct Case {
        const char* what;
        GridCorPar grid;
        Err expected;
    };
    const auto with = [](GridCorPar g, auto change) {
        change(g);
        return g;
    };
    const Case cases[] = {
        {"empty grid", emptyGrid(), Err::ErrNone},
        {"2 x 2", gridOfPoints(2, 2), Err::ErrParam},
        {"66 x 66", gridOfPoints(66, 66), Err::ErrParam},
        {"3 x 0", gridOfPoints(3, 0), Err::ErrParam},
        {"resolution 65536", with(emptyGrid(), [](GridCorPar& g) { g.resolution = 65536; }), Err::ErrParam},
        {"resolution 999", with(emptyGrid(), [](GridCorPar& g) { g.resolution = 999; }), Err::ErrParam},
        {"resolution 1023 over 100 mm", with(emptyGrid(), [](GridCorPar& g) { g.resolution = 1023, g.fieldSize = 100; }), Err::ErrNone},
        {"ratio below 10", with(emptyGrid(), [](GridCorPar& g) { g.resolution = 1023; }), Err::ErrParam},
        {"field size 9.9", with(emptyGrid(), [](GridCorPar& g) { g.fieldSize = 9.9; }), Err::ErrParam},
        {"field size 10", with(emptyGrid(), [](GridCorPar& g) { g.fieldSize = 10; }), Err::ErrNone},
        {"ratio above 1,000,000",
         with(emptyGrid(), [](GridCorPar& g) { g.resolution = 16777215, g.fieldSize = 16.7; }), Err::ErrParam},
        {"ratio of 1,048,575 / 10", with(emptyGrid(), [](GridCorPar& g) { g.resolution = 1048575, g.fieldSize = 10; }),
         Err::ErrNone},
        {"lists shorter than the counts", with(gridtest::warpedGrid(), [](GridCorPar& g) { g.measPts.pop_back(); }),
         Err::ErrParam},
        {"control position beyond range",
         with(gridtest::warpedGrid(), [](GridCorPar& g) { g.ctrlPts[3].x = 2e10; }), Err::ErrParam},
    };
    for (const Case& c : cases) {
        KqwGridCor engine;
        EXPECT_EQ(engine.gridCorCompute(c.grid, nullptr, nullptr, nullptr), c.expected) << c.what;
    }
}

TEST(KqwGridCor, AWarpedGridMapsItsMeasuredPointsOntoTheirControlPositions)
{
    const GridCorPar grid = gridtest::warpedGrid();
    KqwGridCor engine;
    GridCorrectCalibResult report;
    ASSERT_EQ(engine.gridCorCompute(grid, nullptr, nullptr, &report), Err::ErrNone);
    const auto& model = Access::gridModel(engine);
    // The control positions lie off the centre, so the model was placed by a centre shift.
    EXPECT_GT(std::hypot(model.shift.x, model.shift.y), 0.1);
    for (size_t i = 0; i < grid.measPts.size(); ++i) {
        const Point p{grid.measPts[i].x - model.shift.x, grid.measPts[i].y - model.shift.y};
        expectNear(mapped(engine, p), grid.ctrlPts[i], 1e-6, "a measured point");
    }
    const Point origin = mapped(engine, {0, 0});
    EXPECT_LT(std::fabs(origin.x), 0.5);
    EXPECT_LT(std::fabs(origin.y), 0.5);
    // The report: about k device units per mm, hardly turned, the largest residual somewhere.
    EXPECT_NEAR(report.scale, kUnitsPerMm / 0.99, kUnitsPerMm * 0.01);
    EXPECT_NEAR(report.angle, 0, 0.5);
    EXPECT_GT(report.maxError, 0);
    EXPECT_GE(report.maxError, report.rmsError);
    EXPECT_LT(report.maxRow, 5);
    EXPECT_LT(report.maxCol, 5);
}

TEST(KqwGridCor, TheCellSearchFollowsTheHeadsFlipsAndInverts)
{
    struct Case {
        uint8_t xInvert, yInvert, xyFlip;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{0, 1, 0}, Case{1, 1, 0}, Case{0, 0, 1}, Case{1, 0, 1},
                          Case{0, 1, 1}, Case{1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << int(c.xInvert) << int(c.yInvert) << int(c.xyFlip));
        // Control positions as the head's orientation commands the nominal points (centred, so
        // no shift), measured positions slightly warped.
        GridCorPar grid;
        grid.flags = {c.xInvert, c.yInvert, c.xyFlip};
        grid.cols = 5;
        grid.rows = 5;
        grid.logicPts = gridtest::squareGrid(100, 5);
        for (const Point& p : grid.logicPts) {
            const double X = (c.xInvert ? -p.x : p.x) * kUnitsPerMm;
            const double Y = (c.yInvert ? -p.y : p.y) * kUnitsPerMm;
            grid.ctrlPts.push_back(c.xyFlip ? Point{Y, X} : Point{X, Y});
            grid.measPts.push_back({p.x * 1.01 + 2e-4 * p.y * p.y, p.y * 0.99 + 1e-4 * p.x * p.y});
        }
        KqwGridCor engine;
        ASSERT_EQ(engine.gridCorCompute(grid, nullptr, nullptr, nullptr), Err::ErrNone);
        for (size_t i = 0; i < grid.measPts.size(); ++i)
            expectNear(mapped(engine, grid.measPts[i]), grid.ctrlPts[i], 1e-6, "a measured point");
        // Inside a cell the correction stays near the plain scaling of the head's orientation.
        const Point inside = mapped(engine, {13, -31});
        const double X = (c.xInvert ? -13 : 13) * kUnitsPerMm / 1.01;
        const double Y = (c.yInvert ? 31 : -31) * kUnitsPerMm / 0.99;
        expectNear(inside, c.xyFlip ? Point{Y, X} : Point{X, Y}, 0.02 * 31 * kUnitsPerMm, "inside a cell");
    }
}

TEST(KqwGridCor, APointBeyondTheGridExtrapolatesFromTheBorderCell)
{
    const GridCorPar grid = gridtest::warpedGrid();
    KqwGridCor engine;
    ASSERT_EQ(engine.gridCorCompute(grid, nullptr, nullptr, nullptr), Err::ErrNone);
    const auto& model = Access::gridModel(engine);
    const Point beyond{75, 12};
    const Point q = model.predict(beyond);
    // The right-hand column of cells (column 3 to 4), rows from the top: find the one whose
    // height holds the point; there s lies past 1.
    const auto at = [&](const std::vector<Point>& list, int row, int col) { return list[static_cast<size_t>(row * 5 + col)]; };
    std::optional<Point> expected;
    for (int row = 0; row < 4 && !expected; ++row) {
        const auto st = cellCoordinates(at(model.predPts, row + 1, 3), at(model.predPts, row + 1, 4),
                                        at(model.predPts, row, 4), at(model.predPts, row, 3), q);
        ASSERT_TRUE(st);
        if (st->y < 0 || st->y > 1)
            continue;
        EXPECT_GT(st->x, 1.0);
        expected = bilinear(at(grid.ctrlPts, row + 1, 3), at(grid.ctrlPts, row + 1, 4), at(grid.ctrlPts, row, 4),
                            at(grid.ctrlPts, row, 3), st->x, st->y);
    }
    ASSERT_TRUE(expected);
    expectNear(mapped(engine, beyond), *expected, 1e-6, "extrapolated");
}

TEST(KqwGridCor, TheCoefficientTableRunsFromTheBottomOfTheField)
{
    KqwGridCor engine;
    GridCorCoeff table;
    const GridAfterPara after{0, 1.0, 0};
    ASSERT_EQ(engine.gridCorCompute(emptyGrid(), &after, &table, nullptr), Err::ErrNone);
    ASSERT_EQ(table.coeffs.size(), 4225U);
    const double offset = kUnitsPerMm;  // the 1 mm offset along x
    expectNear(table.coeffs[0], {-32768 + offset, -32768}, 1e-6, "row 0, column 0");
    expectNear(table.coeffs[64], {32768 + offset, -32768}, 1e-6, "row 0, column 64");
    expectNear(table.coeffs[64 * 65], {-32768 + offset, 32768}, 1e-6, "row 64, column 0");
    expectNear(table.coeffs[32 * 65 + 32], {offset, 0}, 1e-6, "the centre");
}

TEST(KqwGridCor, TheFourMeasurementSquareKeepsTheNominalControlPositions)
{
    GridCorPar grid = gridtest::warpedGrid();  // replaced: the grid is emptied first
    KqwGridCor engine;
    ASSERT_EQ(engine.gridCorCtrlPosCompute(grid, GridFourPar{40, 40, 40, 40, 40}), Err::ErrNone);
    ASSERT_EQ(grid.cols, 3);
    ASSERT_EQ(grid.rows, 3);
    const auto nominal = gridtest::squareGrid(40, 3);
    for (size_t i = 0; i < nominal.size(); ++i) {
        expectNear(grid.logicPts[i], nominal[i], 1e-9, "nominal");
        expectNear(grid.measPts[i], nominal[i], 1e-9, "measured");
        expectNear(grid.ctrlPts[i], {nominal[i].x * kUnitsPerMm, nominal[i].y * kUnitsPerMm}, 1e-6, "control");
    }
    // The measurements shape only the measured positions.
    ASSERT_EQ(engine.gridCorCtrlPosCompute(grid, GridFourPar{40, 41, 39, 42, 38}), Err::ErrNone);
    expectNear(grid.measPts[0], {-19, 21}, 1e-6, "top left");
    expectNear(grid.measPts[1], {0, 20.5}, 1e-6, "top middle");
    expectNear(grid.measPts[3], {-19.5, 0}, 1e-6, "middle left");
    expectNear(grid.ctrlPts[0], {-20 * kUnitsPerMm, 20 * kUnitsPerMm}, 1e-6, "control");
    const GridCorPar before = grid;
    EXPECT_EQ(engine.gridCorCtrlPosCompute(grid, GridFourPar{40, 40, 0.09F, 40, 40}), Err::ErrParam);
    EXPECT_EQ(grid.ctrlPts.size(), before.ctrlPts.size());
    expectNear(grid.measPts[3], before.measPts[3], 0, "kept");
}

TEST(KqwGridCor, ABoxOfNeutralValuesScalesTheEightyPercentGridAndADivergingOneIsRefused)
{
    GridCorPar grid;
    KqwGridCor engine;
    ASSERT_EQ(engine.gridCorCtrlPosCompute(grid, calibBoxPara{}), Err::ErrNone);
    ASSERT_EQ(grid.cols, 3);
    const auto nominal = gridtest::squareGrid(96, 3);
    for (size_t i = 0; i < nominal.size(); ++i) {
        expectNear(grid.logicPts[i], nominal[i], 1e-4, "nominal");
        expectNear(grid.measPts[i], grid.logicPts[i], 0, "measured");
        expectNear(grid.ctrlPts[i], {grid.logicPts[i].x * kUnitsPerMm, grid.logicPts[i].y * kUnitsPerMm}, 1e-6,
                   "control");
    }
    // The trapezoid reaches |E| = (1.7 - 1) x 26214 / 32768 = 0.56 on the top row.
    calibBoxPara trapezoid;
    trapezoid.trapeX = 1.7;
    GridCorPar kept;
    EXPECT_EQ(engine.gridCorCtrlPosCompute(kept, trapezoid), Err::ErrParam);
    EXPECT_EQ(kept.cols, 0);
    trapezoid.trapeX = 1.5;
    EXPECT_EQ(engine.gridCorCtrlPosCompute(kept, trapezoid), Err::ErrNone);
}

TEST(KqwGridCor, ALayerTakesTheControlPositionsTheCurrentGridMarksItWith)
{
    GridLayerData layer;
    layer.cols = 3;
    layer.rows = 3;
    layer.logicPts = gridtest::squareGrid(60, 3);
    for (const Point& p : layer.logicPts)
        layer.measPts.push_back({p.x * 1.01, p.y * 0.98});
    struct Case {
        const char* what;
        void (*change)(GridLayerData&);
    };
    for (const Case& c : {Case{"short nominal list", [](GridLayerData& l) { l.logicPts.pop_back(); }},
                          Case{"short measured list", [](GridLayerData& l) { l.measPts.pop_back(); }},
                          Case{"no points", [](GridLayerData& l) { l = GridLayerData{}; }},
                          Case{"2 x 4 counts", [](GridLayerData& l) { l.cols = 2, l.rows = 4, l.logicPts.resize(8), l.measPts.resize(8); }}}) {
        GridCorPar grid = gridtest::warpedGrid();
        const GridCorPar before = grid;
        GridLayerData bad = layer;
        c.change(bad);
        KqwGridCor engine;
        EXPECT_EQ(engine.gridCorCtrlPosCompute(grid, bad), Err::ErrParam) << c.what;
        EXPECT_EQ(grid.cols, before.cols) << c.what;
        EXPECT_EQ(grid.measPts.size(), before.measPts.size()) << c.what;
        expectNear(grid.ctrlPts[7], before.ctrlPts[7], 0, c.what);
    }
    // The first layer on an empty grid gets plainly scaled control positions; a second one the
    // positions at which the first correction marks its nominal points.
    GridCorPar grid;
    KqwGridCor engine;
    ASSERT_EQ(engine.gridCorCtrlPosCompute(grid, layer), Err::ErrNone);
    expectNear(grid.ctrlPts[2], {30 * kUnitsPerMm, 30 * kUnitsPerMm}, 1e-6, "first layer");
    ASSERT_EQ(engine.gridCorCtrlPosCompute(grid, layer), Err::ErrNone);
    EXPECT_NEAR(grid.ctrlPts[2].x, 30 / 1.01 * kUnitsPerMm, 1.0);
    EXPECT_NEAR(grid.ctrlPts[2].y, 30 / 0.98 * kUnitsPerMm, 1.0);
}

TEST(KqwGridCor, ALayerStackAppliesItsLayersInOrderOnItsOwnHeader)
{
    GridMultiLayerPar stack;
    stack.fieldSize = 100;
    GridLayerData layer;
    layer.cols = 3;
    layer.rows = 3;
    layer.logicPts = gridtest::squareGrid(60, 3);
    layer.measPts = layer.logicPts;
    stack.layers = {layer, layer};
    GridCorPar grid = gridtest::warpedGrid();
    KqwGridCor engine;
    ASSERT_EQ(engine.gridCorCtrlPosCompute(grid, stack), Err::ErrNone);
    EXPECT_EQ(grid.fieldSize, 100);
    EXPECT_EQ(grid.cols, 3);
    expectNear(grid.ctrlPts[2], {30 * 655.35, 30 * 655.35}, 1e-3, "identity layers");
    stack.layers[1].measPts.pop_back();
    const GridCorPar before = grid;
    EXPECT_EQ(engine.gridCorCtrlPosCompute(grid, stack), Err::ErrParam);
    EXPECT_EQ(grid.fieldSize, before.fieldSize);
    expectNear(grid.ctrlPts[2], before.ctrlPts[2], 0, "kept");
}

} // namespace kqwgridcortest
