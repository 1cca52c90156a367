#include "executor/calib/CalibFunc.h"
#include "executor/calib/KqwGridCor.h"

#include "ExecutorTestAccess.h"
#include "ScopedFileSizeLimit.h"
#include "executor/calib/GridPatterns.h"
#include "support/DebianTools.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

// Named, so that nothing of this file reaches the files after it in a unity batch.
namespace gridfiletest {

using executor::CalibFunc;
using executor::GalvoGridCorPar;
using executor::GC::Err;
using executor::GC::GridCorPar;
using executor::GC::GridLayerData;
using executor::GC::GridMultiLayerPar;
using executor::GC::KqwGridCor;
using executor::GC::Point;
using Access = executor::_impl::TestAccess;

namespace {

// A 3 x 3 grid whose every value differs.
GridCorPar numberedGrid()
{
    GridCorPar g;
    g.fieldSize = 110;
    g.resolution = 1048575;
    g.flags = {1, 0, 1};
    g.cols = 3;
    g.rows = 3;
    for (int i = 0; i < 9; ++i) {
        g.logicPts.push_back({i + 0.25, -i - 0.5});
        g.measPts.push_back({i + 0.75, -i - 0.125});
        g.ctrlPts.push_back({100.0 * i, -100.0 * i - 1});
    }
    return g;
}

bool samePoints(const std::vector<Point>& a, const std::vector<Point>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Point)) == 0);
}

bool sameGrid(const GridCorPar& a, const GridCorPar& b)
{
    return a.fieldSize == b.fieldSize && a.resolution == b.resolution && a.flags.xInvert == b.flags.xInvert &&
           a.flags.yInvert == b.flags.yInvert && a.flags.xyFlip == b.flags.xyFlip && a.cols == b.cols &&
           a.rows == b.rows && samePoints(a.logicPts, b.logicPts) && samePoints(a.measPts, b.measPts) &&
           samePoints(a.ctrlPts, b.ctrlPts);
}

template <typename T>
void patch(std::string& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A record that differs from every file of these tests, to see that a refused read keeps it.
GalvoGridCorPar markedRecord()
{
    GalvoGridCorPar par;
    par.fieldSize = 77;
    par.cols = 3;
    par.rows = 3;
    par.logicPts.assign(9, {1, 2});
    par.measPts.assign(9, {3, 4});
    par.ctrlPts.assign(9, {5, 6});
    return par;
}

} // namespace

TEST(GridFile, AVersionOneGridLiesAtItsOffsets)
{
    if (!kittest::haveTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    kittest::TempFolder folder;
    GridCorPar grid = numberedGrid();
    const std::string file = folder.file("grid.cor");
    ASSERT_EQ(KqwGridCor().saveCor(file.c_str(), grid), Err::ErrNone);
    EXPECT_EQ(folder.read("grid.cor").size(), 712U);
    const std::string script =
        "import struct, sys\n"
        "b = open(sys.argv[1], 'rb').read()\n"
        "def d(o): return struct.unpack_from('<d', b, o)[0]\n"
        "def i(o): return struct.unpack_from('<i', b, o)[0]\n"
        "checks = [len(b) == 712, b[0:7] == b'KQWGRID', b[7] == 0, b[8] == 1, b[9] == 0, d(10) == 110.0,\n"
        "  struct.unpack_from('<I', b, 18)[0] == 1048575, b[22:25] == bytes([1, 0, 1]), b[25:256] == bytes(231),\n"
        "  i(256) == 3, i(260) == 3, struct.unpack_from('<2d', b, 264) == (0.25, -0.5),\n"
        "  struct.unpack_from('<2d', b, 264 + 16 * 8) == (8.25, -8.5), b[408:415] == b'kqw-cor', b[415] == 0,\n"
        "  i(416) == 9, struct.unpack_from('<4d', b, 420) == (0.0, -1.0, 0.75, -0.125),\n"
        "  struct.unpack_from('<4d', b, 420 + 32 * 8) == (800.0, -801.0, 8.75, -8.125), i(708) == 0]\n"
        "bad = [n for n, ok in enumerate(checks) if not ok]\n"
        "print(bad)\n"
        "sys.exit(1 if bad else 0)\n";
    const std::string scriptFile = folder.write("check.py", script);
    EXPECT_EQ(std::system(("/usr/bin/python3 " + scriptFile + " " + file).c_str()), 0);
}

TEST(GridFile, BothVersionsReadToTheSameRecordAndFlagBytesReadAsOne)
{
    kittest::TempFolder folder;
    GridCorPar grid = numberedGrid();
    KqwGridCor engine;
    const std::string v0 = folder.file("v0.cor");
    const std::string v1 = folder.file("v1.cor");
    ASSERT_EQ(Access::saveGridV0(engine, v0.c_str(), grid), Err::ErrNone);
    ASSERT_EQ(engine.saveCor(v1.c_str(), grid), Err::ErrNone);
    for (const std::string& file : {v0, v1}) {
        GridCorPar read;
        ASSERT_EQ(engine.readCor(file.c_str(), read), Err::ErrNone) << file;
        EXPECT_TRUE(sameGrid(read, grid)) << file;
    }
    std::string bytes = folder.read("v1.cor");
    bytes[22] = 7;
    bytes[23] = static_cast<char>(0x80);
    bytes[24] = 0;
    GridCorPar read;
    ASSERT_EQ(engine.readCor(folder.write("flags.cor", bytes).c_str(), read), Err::ErrNone);
    EXPECT_EQ(read.flags.xInvert, 1);
    EXPECT_EQ(read.flags.yInvert, 1);
    EXPECT_EQ(read.flags.xyFlip, 0);
}

TEST(GridFile, ALayerStackRoundTripsAndLoadsAsTheEmptyDefaultGrid)
{
    kittest::TempFolder folder;
    GridMultiLayerPar stack;
    stack.fieldSize = 150;
    stack.flags = {0, 1, 0};
    GridLayerData layer;
    layer.cols = 3;
    layer.rows = 3;
    layer.logicPts = gridtest::squareGrid(60, 3);
    layer.measPts = gridtest::squareGrid(61, 3);
    stack.layers = {layer, layer};
    const std::string file = folder.file("stack.cor");
    KqwGridCor engine;
    ASSERT_EQ(engine.saveCor(file.c_str(), stack), Err::ErrNone);
    EXPECT_EQ(folder.read("stack.cor")[7], 1);
    GridMultiLayerPar read;
    ASSERT_EQ(engine.readCor(file.c_str(), read), Err::ErrNone);
    EXPECT_EQ(read.fieldSize, 150);
    EXPECT_EQ(read.flags.yInvert, 1);
    ASSERT_EQ(read.layers.size(), 2U);
    EXPECT_TRUE(samePoints(read.layers[1].measPts, layer.measPts));
    // The single-grid reader takes a stack as the empty default grid.
    GalvoGridCorPar par = markedRecord();
    ASSERT_TRUE(CalibFunc::readCor(file.c_str(), par));
    EXPECT_EQ(par, GalvoGridCorPar{});
    // And the stack reader refuses a single grid.
    GridCorPar grid = numberedGrid();
    ASSERT_EQ(engine.saveCor(folder.file("single.cor").c_str(), grid), Err::ErrNone);
    EXPECT_EQ(engine.readCor(folder.file("single.cor").c_str(), read), Err::ErrFile);
    EXPECT_EQ(read.layers.size(), 2U);
}

TEST(GridFile, DamagedFilesAreRefusedAndLeaveTheRecordAsItWas)
{
    kittest::TempFolder folder;
    GridCorPar grid = numberedGrid();
    KqwGridCor engine;
    ASSERT_EQ(engine.saveCor(folder.file("good.cor").c_str(), grid), Err::ErrNone);
    const std::string good = folder.read("good.cor");
    std::vector<std::pair<std::string, std::string>> damaged;
    for (size_t cut = 0; cut < good.size(); ++cut)
        damaged.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
    const auto patched = [&](const char* what, size_t offset, int32_t value) {
        std::string bytes = good;
        patch(bytes, offset, value);
        damaged.push_back({what, bytes});
    };
    patched("70 x 70 points", 256, 70);
    damaged.back().second.replace(260, 4, std::string("\x46\0\0\0", 4));
    patched("negative columns", 256, -3);
    patched("an m of 8", 416, 8);
    patched("version 2", 8, 2);
    std::string badTag = good;
    badTag[410] = 'X';
    damaged.push_back({"no section tag", badTag});
    std::string badMagic = good;
    badMagic[0] = 'k';
    damaged.push_back({"no magic", badMagic});
    for (const auto& [what, bytes] : damaged) {
        const std::string file = folder.write("damaged.cor", bytes);
        GalvoGridCorPar par = markedRecord();
        EXPECT_FALSE(CalibFunc::readCor(file.c_str(), par)) << what;
        EXPECT_EQ(par, markedRecord()) << what;
    }
    GalvoGridCorPar par = markedRecord();
    EXPECT_FALSE(CalibFunc::readCor(folder.file("missing.cor").c_str(), par));
    EXPECT_EQ(par, markedRecord());
}

TEST(GridFile, ASaveThatFailsKeepsTheOldFile)
{
    kittest::TempFolder folder;
    const std::string file = folder.file("grid.cor");
    GalvoGridCorPar old = markedRecord();
    ASSERT_TRUE(CalibFunc::saveCor(file.c_str(), old));
    const std::string before = folder.read("grid.cor");
    GalvoGridCorPar bigger;
    bigger.cols = 5;
    bigger.rows = 5;
    bigger.logicPts.assign(25, {7, 8});
    bigger.measPts.assign(25, {7, 8});
    bigger.ctrlPts.assign(25, {9, 9});
    {
        ScopedFileSizeLimit limit(500);
        ASSERT_TRUE(limit.isActive());
        EXPECT_FALSE(CalibFunc::saveCor(file.c_str(), bigger));
        GridCorPar engineGrid = gridtest::warpedGrid();
        EXPECT_EQ(KqwGridCor().saveCor(file.c_str(), engineGrid), Err::ErrFile);
    }
    EXPECT_EQ(folder.read("grid.cor"), before);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    // Lists that do not match their counts write nothing.
    bigger.ctrlPts.pop_back();
    GridCorPar wide;
    wide.cols = 5;
    wide.rows = 5;
    wide.logicPts.resize(25);
    wide.measPts.resize(25);
    wide.ctrlPts.resize(24);
    EXPECT_EQ(KqwGridCor().saveCor(folder.file("new.cor").c_str(), wide), Err::ErrParam);
    EXPECT_FALSE(std::filesystem::exists(folder.file("new.cor")));
    EXPECT_FALSE(CalibFunc::saveCor(file.c_str(), bigger));
    EXPECT_EQ(folder.read("grid.cor"), before);
}

} // namespace gridfiletest
