#include "executor/calib/KqwCal.h"
#include "executor/calib/StringHelpers.h"

#include "ScopedFileSizeLimit.h"
#include "executor/calib/LensPatterns.h"
#include "support/CapturingLogSvc.h"
#include "support/DebianTools.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using executor::CalVerion;
using executor::KqwCal;
using executor::tagLenPar;

namespace {

// A record with everything the binary form carries set apart from the defaults.
tagLenPar fullRecord(int gridSize)
{
    tagLenPar par = kittest::recordWith(kittest::ninePoints(100, [](float& X, float& Y) {
        X *= 1.01F;
        Y = Y * 0.99F + 0.01F;
    }));
    par.galvoSize = 110;
    par.ValSize = 90;
    par.bXYFlip = 1;
    par.calPar.nXInvert = 1;
    par.calPar.nEquiCor = 1;
    par.calPar.nEquiPntNum = 3;
    for (int i = 0; i < 3; ++i) {
        executor::lensTable(par, executor::LensTable::XT)[i] = -10 + 10 * i;
        executor::lensTable(par, executor::LensTable::YT)[i] = -20 + 20 * i;
        executor::lensTable(par, executor::LensTable::XA)[i] = 0.5 * i;
        executor::lensTable(par, executor::LensTable::YA)[i] = 0.25 * i;
    }
    if (gridSize > 0)
        par.calPar.stackData = {kittest::shiftedGrid(gridSize, 90, 0.125F, -0.5F)};
    return par;
}

// What a file carries of a record, for comparing a record read back with the one written.
bool sameFileContent(const tagLenPar& a, const tagLenPar& b)
{
    const auto& x = a.calPar;
    const auto& y = b.calPar;
    return a.galvoSize == b.galvoSize && a.ValSize == b.ValSize && a.Resolution == b.Resolution &&
           a.bXYFlip == b.bXYFlip && a.bXInvert == b.bXInvert && a.bYInvert == b.bYInvert && x.nXYFlip == y.nXYFlip &&
           x.nXInvert == y.nXInvert && x.nYInvert == y.nYInvert && x.pt9Data == y.pt9Data && x.stackData == y.stackData &&
           x.nEquiCor == y.nEquiCor && x.nEquiPntNum == y.nEquiPntNum && x.equiTables[0] == y.equiTables[0] &&
           x.equiTables[3] == y.equiTables[3] && x.calVersion == y.calVersion;
}

std::string saved(kittest::TempFolder& folder, tagLenPar par, CalVerion version = CalVerion::Computed)
{
    const std::string file = folder.file("lens.ucf");
    EXPECT_TRUE(KqwCal().saveUcf(file.c_str(), par, version));
    return folder.read("lens.ucf");
}

// The lines of a text lens file with the nine base points of a perfect 100 mm pattern.
std::string basePoints(int count = 9)
{
    std::string text = "[Cal3]\n";
    const auto points = kittest::perfectPoints();
    for (int i = 0; i < count; ++i) {
        const auto& p = points[static_cast<size_t>(i)];
        text += executor::formatString("PNT%d=%g %g %g %g\n", i, p.x, p.y, p.X, p.Y);
    }
    return text;
}

std::string gridSection(int n, int points)
{
    std::string text = executor::formatString("[Cal%d]\n", n);
    for (int i = 0; i < points; ++i)
        text += executor::formatString("PNT%d=%d %d %d.5 %d\n", i, i % n, -(i / n), i % n, -(i / n));
    return text;
}

} // namespace

TEST(LensFile, TheBinaryFormLiesAtItsOffsets)
{
    if (!kittest::haveTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    kittest::TempFolder folder;
    tagLenPar par = fullRecord(5);
    const std::string file = folder.file("lens.ucf");
    ASSERT_TRUE(KqwCal().saveUcf(file.c_str(), par, CalVerion::Computed));
    const auto& c = par.calPar.pt9Data;
    const std::string script = executor::formatString(
        "import struct, sys\n"
        "b = open(sys.argv[1], 'rb').read()\n"
        "def d(o): return struct.unpack_from('<d', b, o)[0]\n"
        "def i(o): return struct.unpack_from('<i', b, o)[0]\n"
        "def f(o): return struct.unpack_from('<f', b, o)[0]\n"
        "checks = [b[0:7] == b'KQWCLDT', b[7] == 0x60, b[8:10] == bytes(2), d(10) == 110.0, d(18) == 90.0,\n"
        "  d(26) == 0.0, i(34) == 3, i(38) == 65535, b[42:46] == bytes([1, 0, 0, 0]),\n"
        "  b[46:50] == bytes([0, 1, 0, 0]), b[50:54] == bytes(4), d(54) == 4.0, b[62:256] == bytes(194),\n"
        "  f(256 + 4 * 16 + 12) == %.17g, f(256 + 8 * 16) == %.17g, d(256 + 224) == %.17g, d(256 + 368) == %.17g,\n"
        "  d(256 + 376 + 16) == %.17g, d(256 + 144 + 8) == %.17g, i(4096) == 1,\n"
        "  struct.unpack_from('<4d', b, 4100 + 32) == (0.0, 0.0, 0.5, 0.25), d(4100 + 64) == 10.0,\n"
        "  b[4196:60000] == bytes(60000 - 4196), i(60000) == 1, i(60004) == 5, b[60008:64000] == bytes(3992),\n"
        "  i(64000) == 5, i(64004) == 1, struct.unpack_from('<4f', b, 64008) == (-45.0, 45.0, -44.875, 44.5),\n"
        "  len(b) == 64408]\n"
        "bad = [n for n, ok in enumerate(checks) if not ok]\n"
        "print(bad)\n"
        "sys.exit(1 if bad else 0)\n",
        static_cast<double>(c.PNT[4].Y), static_cast<double>(c.PNT[8].x), c.AxisXL, c.Y2XAngle, c.k[2], c.quadCoefX[1]);
    const std::string scriptFile = folder.write("check.py", script);
    EXPECT_EQ(std::system(("/usr/bin/python3 " + scriptFile + " " + file).c_str()), 0);
}

TEST(LensFile, SizesAndWhatReadingKeeps)
{
    kittest::TempFolder folder;
    for (const int lines : {21, 150, 0}) {
        tagLenPar par = fullRecord(0);
        par.calPar.nEquiPntNum = lines;
        EXPECT_EQ(saved(folder, par).size(), 4100U + 32U * static_cast<unsigned>(std::min(lines, 100))) << lines;
    }
    EXPECT_EQ(saved(folder, fullRecord(5)).size(), 64408U);

    // Written and read back, the record's file content is the same.
    tagLenPar written = fullRecord(9);
    ASSERT_TRUE(KqwCal().saveUcf(folder.file("lens.ucf").c_str(), written, CalVerion::Computed));
    tagLenPar read;
    read.calPar.stackData = {kittest::shiftedGrid(2, 80, 0, 0)};
    ASSERT_TRUE(KqwCal().loadUcf(folder.file("lens.ucf").c_str(), read));
    EXPECT_TRUE(sameFileContent(written, read));

    // LineCount 150: the header holds it, 100 entries are read.
    tagLenPar many = fullRecord(0);
    many.calPar.nEquiPntNum = 150;
    auto& xt = executor::lensTable(many, executor::LensTable::XT);
    xt[99] = 9.5;
    std::string bytes = saved(folder, many);
    tagLenPar back;
    ASSERT_TRUE(KqwCal().loadUcf(folder.write("many.ucf", bytes).c_str(), back));
    EXPECT_EQ(back.calPar.nEquiPntNum, 150);
    EXPECT_EQ(executor::lensTable(back, executor::LensTable::XT)[99], 9.5);

    // Sizes of 1.0 or less are kept, a low resolution reads as 65535, version '3' is refused.
    bytes = saved(folder, fullRecord(0));
    const double one = 1.0;
    const int32_t low = 4095;
    std::memcpy(bytes.data() + 10, &one, 8);
    std::memset(bytes.data() + 18, 0, 8);
    std::memcpy(bytes.data() + 38, &low, 4);
    tagLenPar kept;
    kept.galvoSize = 123;
    kept.ValSize = 77;
    ASSERT_TRUE(KqwCal().loadUcf(folder.write("low.ucf", bytes).c_str(), kept));
    EXPECT_EQ(kept.galvoSize, 123);
    EXPECT_EQ(kept.ValSize, 77);
    EXPECT_EQ(kept.Resolution, 65535);
    EXPECT_EQ(kept.nCenter, 32768);
    bytes[7] = 0x33;
    tagLenPar refused;
    EXPECT_FALSE(KqwCal().loadUcf(folder.write("v33.ucf", bytes).c_str(), refused));
    EXPECT_EQ(refused.galvoSize, 100);
    bytes[7] = 0x51;
    EXPECT_TRUE(KqwCal().loadUcf(folder.write("v51.ucf", bytes).c_str(), refused));
    EXPECT_EQ(static_cast<int>(refused.calPar.calVersion), 0x51);

    // A file that cannot be opened fails and empties the grids.
    tagLenPar none;
    none.calPar.stackData = {kittest::shiftedGrid(2, 80, 0, 0)};
    EXPECT_FALSE(KqwCal().loadUcf(folder.file("absent.ucf").c_str(), none));
    EXPECT_TRUE(none.calPar.stackData.empty());
}

TEST(LensFile, WideNamesAreOpenedAsUtf8)
{
    kittest::TempFolder folder;
    const std::wstring name = executor::narrowToWide(folder.file("Linse-\xc3\xa4.ucf"));
    tagLenPar par = fullRecord(5);
    ASSERT_TRUE(KqwCal().saveUcf(name.c_str(), par, CalVerion::Computed));
    EXPECT_TRUE(std::filesystem::exists(folder.file("Linse-\xc3\xa4.ucf")));
    tagLenPar back;
    ASSERT_TRUE(KqwCal().loadUcf(name.c_str(), back));
    EXPECT_TRUE(sameFileContent(par, back));
}

TEST(LensFile, TheTextForm)
{
    struct Case {
        const char* name;
        std::string text;
        bool loads;
    };
    const Case cases[] = {
        {"no CalCoefs", basePoints(), true},
        {"no ninth point", basePoints(8), false},
        {"ValSize=abc", "[CalCoefs]\nValSize=abc\n" + basePoints(), false},
        {"Resolution beyond int", "[CalCoefs]\nResolution=99999999999\n" + basePoints(), false},
        {"bad key in Cal3", basePoints() + "TXL=x\n", false},
    };
    kittest::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tagLenPar par;
        par.galvoSize = 120;
        par.calPar.stackData = {kittest::shiftedGrid(2, 80, 0, 0)};
        const tagLenPar before = par;
        EXPECT_EQ(KqwCal().loadUcf(folder.write("t.txt", c.text).c_str(), par), c.loads);
        if (!c.loads) {
            EXPECT_TRUE(sameFileContent(before, par));
            continue;
        }
        EXPECT_EQ(par.ValSize, 100);
        EXPECT_EQ(par.Resolution, 65535);
        EXPECT_EQ(par.galvoSize, 120);  // the text form has none
        EXPECT_EQ(par.bXYFlip + par.calPar.nXYFlip, 0U);
        EXPECT_EQ(par.calPar.calVersion, CalVerion::TextFile);
        EXPECT_EQ(par.calPar.pt9Data.AxisXL, 50);
        EXPECT_TRUE(par.calPar.stackData.empty());
    }

    // A point of three numbers ends the list; in a grid section it drops the grid.
    std::string three = basePoints();
    three.replace(three.find("PNT3="), three.find('\n', three.find("PNT3=")) - three.find("PNT3="), "PNT3=-50 0 -50");
    tagLenPar par;
    EXPECT_FALSE(KqwCal().loadUcf(folder.write("three.txt", three).c_str(), par));

    // 81 points for 9 and 24 for 5: one grid of 9; the order decides its flag.
    const std::string grids = basePoints() + gridSection(9, 81) + gridSection(5, 24);
    for (const auto& [order, flag] : {std::pair{"5", 0}, std::pair{"9.7", 1}}) {
        tagLenPar g;
        ASSERT_TRUE(KqwCal().loadUcf(folder.write("g.txt", "[CalCoefs]\norder=" + std::string(order) + "\n" + grids).c_str(), g));
        ASSERT_EQ(g.calPar.stackData.size(), 1U);
        EXPECT_EQ(g.calPar.stackData[0].nGridSize, 9);
        EXPECT_EQ(g.calPar.stackData[0].nLayerMode, flag);
        EXPECT_EQ(g.calPar.stackData[0].gridPoints[10].X, 1.5F);
    }

    // Keys of Cal3 placed in CalCoefs take their defaults; in Cal3 they are read (and the
    // computed ones replaced by the computation).
    const std::string keys = "grid=1\nLineCount=3\nk7=2.5\nAxisXL=7\nXT1=4\nXR2=3\n";
    tagLenPar wrong;
    ASSERT_TRUE(KqwCal().loadUcf(folder.write("w.txt", "[CalCoefs]\nValSize=60\n" + keys + basePoints()).c_str(), wrong));
    EXPECT_EQ(wrong.ValSize, 60);
    EXPECT_EQ(wrong.calPar.nEquiCor, 0);
    EXPECT_EQ(wrong.calPar.nEquiPntNum, 0);
    EXPECT_EQ(wrong.calPar.pt9Data.k[7], 1);
    tagLenPar right;
    ASSERT_TRUE(KqwCal().loadUcf(folder.write("r.txt", "[CalCoefs]\nLEN_XINVERT=1\n" + basePoints() + keys).c_str(), right));
    EXPECT_EQ(right.calPar.nEquiCor, 1);
    EXPECT_EQ(right.calPar.nEquiPntNum, 3);
    EXPECT_EQ(right.calPar.pt9Data.k[7], 2.5);
    EXPECT_EQ(right.calPar.pt9Data.AxisXL, 50);
    EXPECT_EQ(right.bXInvert, 1U);
    EXPECT_EQ(right.calPar.nXInvert, 1);
    // Table defaults from the galvo size (100): -50, 0, 50; the ratios 1 unless given.
    EXPECT_EQ(executor::lensTable(right, executor::LensTable::XT)[0], -50);
    EXPECT_EQ(executor::lensTable(right, executor::LensTable::XT)[1], 4);
    EXPECT_EQ(executor::lensTable(right, executor::LensTable::YT)[2], 50);
    EXPECT_EQ(executor::lensTable(right, executor::LensTable::XA)[0], -100000);
    EXPECT_EQ(executor::lensTable(right, executor::LensTable::XR)[2], 3);
    EXPECT_EQ(executor::lensTable(right, executor::LensTable::YR)[2], 1);
}

TEST(LensFile, ADamagedFileFailsAndLeavesTheRecord)
{
    kittest::CapturingLogSvc::Scope log;
    kittest::TempFolder folder;
    const std::string whole = saved(folder, fullRecord(5));
    std::vector<size_t> cuts{7, 62, 856, 4100, 4100 + 32 * 2, 60000, 60003, 60004, 64000, 64007, 64008, 64407};
    for (size_t at = 4096; at < whole.size(); at += 4096)
        cuts.push_back(at);
    tagLenPar par;
    par.galvoSize = 123;
    par.calPar.stackData = {kittest::shiftedGrid(2, 80, 0, 0)};
    const tagLenPar before = par;
    for (const size_t cut : cuts) {
        SCOPED_TRACE(cut);
        const size_t lines = log->lines().size();
        EXPECT_FALSE(KqwCal().loadUcf(folder.write("cut.ucf", whole.substr(0, cut)).c_str(), par));
        EXPECT_TRUE(sameFileContent(before, par));
        EXPECT_EQ(par.galvoSize, 123);
        EXPECT_EQ(log->lines().size(), lines + 1);
    }
    EXPECT_EQ(log->count("Executor: lens file refused"), cuts.size());

    // Counts that run past their place or the file.
    const auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = whole;
        std::memcpy(bytes.data() + at, &value, 4);
        return folder.write("patched.ucf", bytes);
    };
    for (const auto& [at, value] : {std::pair{60000, 0x80000000U}, std::pair{60000, 1000U}, std::pair{60000, 2U},
                                    std::pair{64000, 6U}, std::pair{64000, 0x7FFFFFFFU}, std::pair{64000, 0xFFFFFFFFU}}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(KqwCal().loadUcf(patched(static_cast<size_t>(at), value).c_str(), par));
        EXPECT_TRUE(sameFileContent(before, par));
    }
    // The tables' end is a whole file without grids.
    tagLenPar plain;
    EXPECT_TRUE(KqwCal().loadUcf(folder.write("short.ucf", whole.substr(0, 4100 + 32 * 3)).c_str(), plain));
    EXPECT_TRUE(plain.calPar.stackData.empty());
}

// A grid of no points is written and read as one (its points copied to and from an empty list:
// nothing to copy).
TEST(LensFile, AnEmptyGridReadsBackEmpty)
{
    kittest::TempFolder folder;
    tagLenPar par = fullRecord(0);
    param::StackData empty;
    empty.nGridSize = 0;
    empty.nLayerMode = 3;
    par.calPar.stackData = {empty};
    ASSERT_TRUE(KqwCal().saveUcf(folder.file("empty.ucf").c_str(), par, CalVerion::Computed));
    tagLenPar read;
    ASSERT_TRUE(KqwCal().loadUcf(folder.file("empty.ucf").c_str(), read));
    ASSERT_EQ(read.calPar.stackData.size(), 1u);
    EXPECT_EQ(read.calPar.stackData[0].nGridSize, 0);
    EXPECT_EQ(read.calPar.stackData[0].nLayerMode, 3);
    EXPECT_TRUE(read.calPar.stackData[0].gridPoints.empty());
}

TEST(LensFile, ASaveCutShortLeavesTheOldFile)
{
    kittest::TempFolder folder;
    const std::string file = folder.file("lens.ucf");
    const std::string old = saved(folder, fullRecord(0));
    folder.write("old.ucf", old);
    tagLenPar bigger = fullRecord(17);
    {
        ScopedFileSizeLimit limit(16384);
        ASSERT_TRUE(limit.isActive());
        EXPECT_FALSE(KqwCal().saveUcf(file.c_str(), bigger, CalVerion::Computed));
        const std::wstring wide = executor::narrowToWide(file);
        EXPECT_FALSE(KqwCal().saveUcf(wide.c_str(), bigger, CalVerion::Computed));
    }
    EXPECT_TRUE(kittest::run("cmp " + folder.file("old.ucf") + " " + file));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 2);
    // A folder that is not there: nothing to write into.
    EXPECT_FALSE(KqwCal().saveUcf(folder.file("no/such.ucf").c_str(), bigger, CalVerion::Computed));
}
