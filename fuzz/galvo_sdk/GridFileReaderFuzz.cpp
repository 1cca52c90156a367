#include "KitFuzzTarget.h"

#include "executor/calib/KqwGridCor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

// A grid correction file read as a single grid and as a layer stack. A grid that reads is fitted
// with its coefficient table, maps a few points to finite positions or refuses them, and saves to
// a file that reads back to the same record; a stack that reads computes its grid. Named, so that
// nothing of this file reaches the files after it in the tests' unity batches.
namespace gridfilefuzz {

using executor::GC::Err;
using executor::GC::GridCorPar;
using executor::GC::GridMultiLayerPar;
using executor::GC::KqwGridCor;
using executor::GC::Point;

std::filesystem::path gridScratch()
{
    const auto folder = std::filesystem::temp_directory_path() / ("grid-file-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

std::string gridBytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool samePointLists(const std::vector<Point>& a, const std::vector<Point>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Point)) == 0);
}

// Field by field and byte for byte (a point that is no number compares unequal to itself).
bool sameRecords(const GridCorPar& a, const GridCorPar& b)
{
    return std::memcmp(&a.fieldSize, &b.fieldSize, sizeof a.fieldSize) == 0 && a.resolution == b.resolution &&
           a.flags.xInvert == b.flags.xInvert && a.flags.yInvert == b.flags.yInvert &&
           a.flags.xyFlip == b.flags.xyFlip && a.cols == b.cols && a.rows == b.rows &&
           samePointLists(a.logicPts, b.logicPts) && samePointLists(a.measPts, b.measPts) &&
           samePointLists(a.ctrlPts, b.ctrlPts);
}

void checkGrid(GridCorPar& grid, const std::filesystem::path& folder)
{
    KqwGridCor engine;
    executor::GC::GridCorCoeff table;
    const executor::GC::GridAfterPara after{1.5, 0.25, -0.5};
    if (engine.gridCorCompute(grid, &after, &table, nullptr) == Err::ErrNone) {
        if (table.coeffs.size() != 4225)
            std::abort();
        for (const Point p : {Point{0, 0}, Point{12.5, -7}, Point{-400, 40}, Point{90, 1e6}}) {
            Point out;
            engine.logicPtToDevPt(p, out);
        }
    }
    const auto copy = folder / "copy.cor";
    if (engine.saveCor(copy.string().c_str(), grid) == Err::ErrNone) {
        GridCorPar again;
        if (engine.readCor(copy.string().c_str(), again) != Err::ErrNone || !sameRecords(again, grid))
            std::abort();
    }
}

void feedGridFile(const std::string& input)
{
    const auto folder = gridScratch();
    const auto file = folder / "input.cor";
    std::ofstream(file, std::ios::binary) << input;
    KqwGridCor engine;
    GridCorPar grid;
    if (engine.readCor(file.string().c_str(), grid) == Err::ErrNone)
        checkGrid(grid, folder);
    GridMultiLayerPar stack;
    if (engine.readCor(file.string().c_str(), stack) == Err::ErrNone) {
        // A few layers are enough to reach every step; a long stack repeats them.
        if (stack.layers.size() > 4)
            stack.layers.resize(4);
        GridCorPar computed;
        engine.gridCorCtrlPosCompute(computed, stack);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// A grid measured from a slightly warped field.
GridCorPar seedGrid(int n, double side)
{
    constexpr double k = 65535.0 / 120.0;
    GridCorPar grid;
    grid.cols = n;
    grid.rows = n;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const Point p{c * side / (n - 1) - side / 2, side / 2 - r * side / (n - 1)};
            grid.logicPts.push_back(p);
            grid.ctrlPts.push_back({(p.x + 0.5) * k, (p.y - 0.25) * k});
            grid.measPts.push_back({p.x * 1.01 + 0.001 * p.y * p.y, p.y * 0.99 - 0.002 * p.x});
        }
    }
    return grid;
}

std::vector<std::string> gridFileSeeds()
{
    const auto folder = gridScratch();
    const auto file = (folder / "seed.cor").string();
    std::vector<std::string> all;
    KqwGridCor engine;
    for (GridCorPar grid : {GridCorPar{}, seedGrid(3, 60), seedGrid(5, 100)}) {
        grid.flags.xInvert = grid.cols == 5;
        if (engine.saveCor(file.c_str(), grid) == Err::ErrNone)
            all.push_back(gridBytesOf(file));
    }
    GridMultiLayerPar stack;
    const GridCorPar layerGrid = seedGrid(3, 60);
    stack.layers = {{3, 3, layerGrid.logicPts, layerGrid.measPts}, {3, 3, layerGrid.logicPts, layerGrid.logicPts}};
    if (engine.saveCor(file.c_str(), stack) == Err::ErrNone)
        all.push_back(gridBytesOf(file));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return all;
}

} // namespace gridfilefuzz

KIT_FUZZ_TARGET(GridFileReader, gridfilefuzz::feedGridFile, gridfilefuzz::gridFileSeeds)
