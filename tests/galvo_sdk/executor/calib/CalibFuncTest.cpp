#include "executor/calib/CalibFunc.h"

#include "ExecutorTestAccess.h"
#include "support/CapturingLogSvc.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Named, so that nothing of this file reaches the files after it in a unity batch.
namespace calibfunctest {

using executor::CalibFunc;
using param::GalvoCorType;
using param::GalvoParam;
using param::MRPara;
using param::RedlightParam;
using Access = executor::_impl::TestAccess;

namespace {

using PointF = CalibFunc::PointF;
using PointI = CalibFunc::PointI;

struct Mapping {
    PointI dev{-5, -5};
    bool result = false;
};

Mapping mapPoint(const GalvoParam& galvo, CalibFunc::MarkType type, PointF pt, const RedlightParam& red = {},
                 bool redLight = false, const MRPara* mr = nullptr)
{
    Mapping m;
    m.result = CalibFunc::LP2DPEX(type, pt, m.dev, galvo, red, redLight, mr);
    return m;
}

} // namespace

// The default head: 120 mm over 65535 units, centre 32768, 546.125 units a millimetre.
TEST(CalibFunc, PointsMapByCorrectionAndMarkType)
{
    struct Case {
        const char* what;
        GalvoCorType corType;
        CalibFunc::MarkType type;
        PointF pt;
        std::function<void(GalvoParam&, RedlightParam&, std::optional<MRPara>&)> setUp;
        bool redLight;
        PointI expected;
    };
    const auto none = [](GalvoParam&, RedlightParam&, std::optional<MRPara>&) {};
    const Case cases[] = {
        {"the centre", GalvoCorType::Lens, 2, {0, 0}, none, false, {32768, 32768}},
        {"32767.5 units out rounds to 65536 and clamps", GalvoCorType::Lens, 2, {60, 60}, none, false, {65535, 65535}},
        {"the lower corner", GalvoCorType::Lens, 2, {-60, -60}, none, false, {0, 0}},
        {"no correction, flying: unclamped", GalvoCorType::None, 150, {100, 0}, none, false, {87381, 32768}},
        {"no correction, mark type 1: clamped", GalvoCorType::None, 1, {100, 0}, none, false, {65535, 32768}},
        {"a head rotation of exactly 0.0001 degrees does not turn", GalvoCorType::Lens, 2, {0, 0},
         [](GalvoParam& g, RedlightParam&, std::optional<MRPara>&) { g.rotateAngle = 0.0001F, g.rotateCenter = {0, 10000}; },
         false, {32768, 32768}},
        {"a head rotation of 0.0002 degrees turns", GalvoCorType::Lens, 2, {0, 0},
         [](GalvoParam& g, RedlightParam&, std::optional<MRPara>&) { g.rotateAngle = 0.0002F, g.rotateCenter = {0, 10000}; },
         false, {32787, 32768}},
        {"a mark rotation of exactly 0.0001 degrees turns", GalvoCorType::Lens, 2, {0, 0},
         [](GalvoParam&, RedlightParam&, std::optional<MRPara>& mr) { mr.emplace(), mr->fRa = 0.0001, mr->fCy = 10000; },
         false, {32778, 32768}},
        {"a mark rotation below 0.0001 degrees does not", GalvoCorType::Lens, 2, {0, 0},
         [](GalvoParam&, RedlightParam&, std::optional<MRPara>& mr) { mr.emplace(), mr->fRa = 0.00009, mr->fCy = 10000; },
         false, {32768, 32768}},
        {"head offset, then the head's rotation about its centre", GalvoCorType::Lens, 2, {0, 0},
         [](GalvoParam& g, RedlightParam&, std::optional<MRPara>&) { g.offset = {10, 0}, g.rotateAngle = 90; }, false,
         {32768, 38229}},
        {"no correction ignores the head's offset and rotation", GalvoCorType::None, 1, {10, 0},
         [](GalvoParam& g, RedlightParam&, std::optional<MRPara>&) { g.offset = {10, 0}, g.rotateAngle = 90; }, false,
         {38229, 32768}},
        {"no correction applies the mark's displacement and rotation", GalvoCorType::None, 1, {10, 0},
         [](GalvoParam& g, RedlightParam&, std::optional<MRPara>& mr) {
             g.offset = {10, 0};
             mr.emplace(), mr->fDx = 1, mr->fRa = 90;
         },
         false, {32768, 38775}},
        {"mark type 2 takes the lens flags in box mode and exchanges no axes", GalvoCorType::Lens, 2, {10, 20},
         [](GalvoParam& g, RedlightParam&, std::optional<MRPara>&) {
             g.calPar.nXYFlip = 1, g.calPar.nXInvert = 1, g.bUseCorFile = false, g.bYInvert = true;
         },
         false, {38229, 21845}},
        {"mark type 2 ignores the aiming beam", GalvoCorType::Lens, 2, {10, 10},
         [](GalvoParam&, RedlightParam& r, std::optional<MRPara>&) { r.scale = {2, 1}, r.offset = {1, -1}; }, true,
         {38229, 38229}},
        {"flying marks scale and move the aiming beam in millimetres", GalvoCorType::Lens, 150, {10, 10},
         [](GalvoParam&, RedlightParam& r, std::optional<MRPara>&) { r.scale = {2, 1}, r.offset = {1, -1}; }, true,
         {44237, 37683}},
        {"so does no correction", GalvoCorType::None, 1, {10, 10},
         [](GalvoParam&, RedlightParam& r, std::optional<MRPara>&) { r.scale = {2, 1}, r.offset = {1, -1}; }, true,
         {44237, 37683}},
        {"the empty grid scales plainly, truncating", GalvoCorType::Grid, 1, {10, -10}, none, false, {38229, 27306}},
    };
    for (const Case& c : cases) {
        GalvoParam galvo;
        galvo.corType = c.corType;
        RedlightParam red;
        std::optional<MRPara> mr;
        c.setUp(galvo, red, mr);
        const Mapping m = mapPoint(galvo, c.type, c.pt, red, c.redLight, mr ? &*mr : nullptr);
        EXPECT_TRUE(m.result) << c.what;
        EXPECT_EQ(m.dev, c.expected) << c.what << ": " << m.dev.x << ", " << m.dev.y;
    }
}

TEST(CalibFunc, TheLensPathMovesTheAimingBeamInDeviceUnitsByItsInvertFlags)
{
    GalvoParam galvo;  // box mode with a neutral box
    const Mapping plain = mapPoint(galvo, 1, {10, 10});
    ASSERT_TRUE(plain.result);
    EXPECT_NEAR(plain.dev.x, 38229, 1);
    RedlightParam red;
    red.scale = {2, 1};
    red.offset = {1, 0};
    const Mapping aimed = mapPoint(galvo, 1, {10, 10}, red, true);
    // Scaled about the device centre, then 546.125 units along x.
    EXPECT_EQ(aimed.dev.x, static_cast<int>((plain.dev.x - 32768) * 2 + 32768 + 546.125));
    EXPECT_EQ(aimed.dev.y, plain.dev.y);
    galvo.bXInvert = true;
    const Mapping inverted = mapPoint(galvo, 1, {-10, 10});
    const Mapping invertedAimed = mapPoint(galvo, 1, {-10, 10}, red, true);
    EXPECT_EQ(inverted.dev, plain.dev);
    EXPECT_EQ(invertedAimed.dev.x, static_cast<int>((inverted.dev.x - 32768) * 2 + 32768 - 546.125));
}

TEST(CalibFunc, AGridTheEngineRefusesFailsEveryPointWithOneLine)
{
    kittest::CapturingLogSvc::Scope log;
    GalvoParam galvo;
    galvo.corType = GalvoCorType::Grid;
    galvo.gridCorPar.cols = 2;
    galvo.gridCorPar.rows = 2;
    galvo.gridCorPar.logicPts.resize(4);
    galvo.gridCorPar.measPts.resize(4);
    galvo.gridCorPar.ctrlPts.resize(4);
    for (const PointF pt : {PointF{0, 0}, PointF{10, 10}, PointF{-100, 3}}) {
        const Mapping m = mapPoint(galvo, 1, pt);
        EXPECT_FALSE(m.result);
        EXPECT_EQ(m.dev, (PointI{-5, -5})) << "dev is left as it was";
    }
    EXPECT_EQ(log->lines().size(), 3U);
    EXPECT_EQ(log->count("Executor: gridCorLogicPtToDevPt::gridCorCompute failed, err=2"), 3U);
    // A head of lens correction has no grid path.
    galvo.corType = GalvoCorType::Lens;
    PointI dev{-5, -5};
    EXPECT_FALSE(Access::gridPath(galvo, {0, 0}, dev));
    EXPECT_EQ(dev, (PointI{-5, -5}));
}

TEST(CalibFunc, AGridFromTheBoxCorrectsLikeTheBox)
{
    GalvoParam galvo;
    galvo.corType = GalvoCorType::Grid;
    param::GalvoBox box;
    box.scaleX = 101;
    ASSERT_TRUE(CalibFunc::gridCorCtrlPosCompute(galvo.gridCorPar, box));
    ASSERT_EQ(galvo.gridCorPar.cols, 3);
    const Mapping m = mapPoint(galvo, 1, {20, 20});
    ASSERT_TRUE(m.result);
    EXPECT_NEAR(m.dev.x, 32768 + 20 * 546.125 * 1.01, 1.5);
    EXPECT_NEAR(m.dev.y, 32768 + 20 * 546.125, 1.5);
    executor::GalvoGridCorCoeff table;
    executor::GalvoGridCorCalibResult report;
    ASSERT_TRUE(CalibFunc::gridCorCompute(galvo.gridCorPar, nullptr, &table, &report));
    EXPECT_EQ(table.coeffs.size(), 4225U);
    EXPECT_NEAR(report.scale, 546.125, 0.5);
    // A failing computation logs and changes nothing.
    kittest::CapturingLogSvc::Scope log;
    executor::GalvoGridCorPar before = galvo.gridCorPar;
    box.trapeY = 2;
    EXPECT_FALSE(CalibFunc::gridCorCtrlPosCompute(galvo.gridCorPar, box));
    EXPECT_EQ(galvo.gridCorPar, before);
    executor::GalvoGridFourPar four{40, 40, 40, 40, 0};
    EXPECT_FALSE(CalibFunc::gridCorCtrlPosCompute(galvo.gridCorPar, four));
    EXPECT_EQ(galvo.gridCorPar, before);
    EXPECT_EQ(log->count("Executor: gridCorCtrlPosCompute GalvoBox, failed:err=2"), 1U);
    EXPECT_EQ(log->count("Executor: gridCorCtrlPosCompute fourPar, failed:err=2"), 1U);
    executor::GalvoGridMultiLayerPar stack;
    stack.fieldSize = 100;
    ASSERT_TRUE(CalibFunc::gridCorCtrlPosCompute(galvo.gridCorPar, stack));
    EXPECT_EQ(galvo.gridCorPar, (executor::GalvoGridCorPar{100.0, 65535, false, false, false, 0, 0, {}, {}, {}}));
}

TEST(CalibFunc, PointFilesAppendToTheVectorsTheyAreGiven)
{
    kittest::TempFolder folder;
    const std::string file = folder.file("Grüße.ucf");  // a UTF-8 path
    GalvoParam galvo;
    galvo.bUseCorFile = true;
    for (size_t i = 0; i < galvo.calPar.pt9Data.PNT.size(); ++i) {
        const float x = static_cast<float>(static_cast<int>(i % 3) - 1) * 40;
        const float y = static_cast<float>(1 - static_cast<int>(i / 3)) * 40;
        galvo.calPar.pt9Data.PNT[i] = {x, y, x * 1.01F, y};
    }
    galvo.workSize = {90, 100};
    ASSERT_TRUE(CalibFunc::saveUcf(file.c_str(), galvo, executor::CalVerion::Computed));
    GalvoParam loaded;
    loaded.galvoSize = 150;
    ASSERT_TRUE(CalibFunc::loadUcf(file.c_str(), loaded));
    EXPECT_EQ(loaded.galvoSize, 120);
    EXPECT_EQ(loaded.workSize, (PointF{100, 100}));
    EXPECT_EQ(loaded.calPar.pt9Data.PNT[2].X, 40 * 1.01F);

    std::vector<PointF> equal{{-1, -1}};
    ASSERT_TRUE(CalibFunc::setEqualPnts(file.c_str(), 0, {{1, 2}, {3, 4}, {5, 6}}));
    ASSERT_TRUE(CalibFunc::getEqualPnts(file.c_str(), 0, equal));
    const size_t once = equal.size() - 1;
    ASSERT_GE(once, 3U);
    EXPECT_EQ(equal[0], (PointF{-1, -1}));
    EXPECT_EQ(equal[2], (PointF{3, 4}));
    ASSERT_TRUE(CalibFunc::getEqualPnts(file.c_str(), 0, equal));
    EXPECT_EQ(equal.size(), 1 + 2 * once);
    EXPECT_EQ(equal[1 + once + 1], (PointF{3, 4}));

    std::vector<param::CalData> calib(1);
    int n = 3;
    ASSERT_TRUE(CalibFunc::getCalibPnts(file.c_str(), -1, n, calib));
    ASSERT_TRUE(CalibFunc::getCalibPnts(file.c_str(), -1, n, calib));
    ASSERT_EQ(calib.size(), 19U);
    EXPECT_EQ(calib[3].X, 40 * 1.01F);
    EXPECT_EQ(calib[12].X, 40 * 1.01F);
    // n x n records, n taken before the call.
    n = 2;
    ASSERT_TRUE(CalibFunc::getCalibPnts(file.c_str(), -1, n, calib));
    EXPECT_EQ(calib.size(), 23U);
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(CalibFunc::setCalibPnts(file.c_str(), -1, 3, std::vector<param::CalData>(8)));
    EXPECT_FALSE(CalibFunc::getCalibPnts(file.c_str(), -1, n = -1, calib));
    EXPECT_EQ(calib.size(), 23U);
}

} // namespace calibfunctest
