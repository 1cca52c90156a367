#include "param/records/GalvoParam.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

using param::GalvoParam;
using param::SeriObject;
using utils::ErrorResponseType;

TEST(ParamGalvoParam, DefaultsDeriveTheCentreAndScale)
{
    const GalvoParam head;
    EXPECT_EQ(head.nResolution, 65535);
    EXPECT_EQ(head.nCenter, 32768);
    EXPECT_EQ(head.centerSq, 1073741824.0);
    EXPECT_EQ(head.unitsPerMm, 546.125);
    EXPECT_EQ(head.workSize, (param::PointF2d{110, 110}));
    EXPECT_EQ(head.boxCorPar.scaleX, 100.0);
    EXPECT_EQ(head.equiCorPar.equiCorNum, 9);
    EXPECT_EQ(head.corType, param::GalvoCorType::Lens);

    const param::CalDataPt9& pt9 = head.calPar.pt9Data;
    EXPECT_EQ(pt9.quadCoefX[2], 1.0);
    EXPECT_EQ(pt9.quadCoefY[2], 1.0);
    EXPECT_EQ(pt9.AxisXL, 50.0);
    EXPECT_EQ(pt9.AxisYB, 50.0);
    EXPECT_EQ(pt9.SXL, 1.0);
    EXPECT_EQ(pt9.SY, 1.0);
    EXPECT_EQ(pt9.Y2XAngle, 1.5707963267948966);
    EXPECT_EQ(pt9.TXL, 0.0);
    // Nine points and 57 doubles, as a lens correction file holds them.
    static_assert(sizeof(param::CalDataPt9) == 600);
    EXPECT_EQ(head.calPar.nEquiPntNum, 21);
    EXPECT_EQ(param::StackData().nGridSize, 5);
    EXPECT_EQ(head.gridCorPar.fieldSize, 120.0);
    EXPECT_EQ(head.gridCorPar.resolution, 65535);
}

TEST(ParamGalvoParam, SetResolutionDerivesFromTheFieldSize)
{
    struct Case {
        double galvoSize;
        int32_t resolution;
        int32_t center;
        double centerSq;
        double unitsPerMm;
    };
    const Case table[] = {
        {100, 4095, 2048, 4194304.0, 40.95},
        {200, 65535, 32768, 1073741824.0, 327.675},
        {0, 65535, 32768, 1073741824.0, 546.125},  // no field: the scale stays
        {-5, -2, 0, 0.0, 546.125},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.galvoSize);
        GalvoParam head;
        head.galvoSize = c.galvoSize;
        head.setResolution(c.resolution);
        EXPECT_EQ(head.nResolution, c.resolution);
        EXPECT_EQ(head.nCenter, c.center);
        EXPECT_EQ(head.centerSq, c.centerSq);
        EXPECT_DOUBLE_EQ(head.unitsPerMm, c.unitsPerMm);
    }
}

TEST(ParamGalvoParam, SavesFourteenMembersAndLoadsThemBack)
{
    kittest::CountingHub hub;
    GalvoParam head;
    const SeriObject json = kittest::saved(head);
    EXPECT_EQ(json.keys(), (std::vector<std::string>{"galvoSize", "workSize", "nResolution", "offset", "rotateAngle",
                                                     "rotateCenter", "bXYFlip", "bXInvert", "bYInvert", "boxCorPar",
                                                     "equiCorPar", "bUseCorFile", "szCorFile", "corType"}));
    const SeriObject equi = kittest::member(json, "equiCorPar");
    for (const char* list : {"setValX", "actualValX", "setValY", "actualValY", "fsrX", "fsrY"}) {
        param::SeriArray array(utils::JsonLoad::instance);
        ASSERT_EQ(equi.getSeriArray(list, array), SdkError::Success) << list;
        EXPECT_EQ(array.size(), 0u);
    }
    EXPECT_EQ(kittest::member(json, "boxCorPar").keys().size(), 8u);

    head.galvoSize = 150;
    head.workSize = {140, 130};
    head.offset = {1.5f, -2};
    head.rotateAngle = 12.5f;
    head.bXYFlip = true;
    head.boxCorPar.trapeY = 0.98;
    head.equiCorPar.setValX = {0, 10, 20};
    head.szCorFile = "/lenses/f-254 \"wide\".cor";
    head.corType = param::GalvoCorType::Grid;
    head.setResolution(1048575);
    const GalvoParam back = kittest::roundTripped(head);
    EXPECT_EQ(kittest::savedText(back), kittest::savedText(head));
    EXPECT_EQ(back.unitsPerMm, head.unitsPerMm);
    EXPECT_EQ(hub.count(), 0u);
}

TEST(ParamGalvoParam, ALoadDerivesOnlyWhenItReadsTheResolution)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    GalvoParam head;
    EXPECT_EQ(head.load(kittest::parsed(R"({"galvoSize":200,"nResolution":65535})")), SdkError::Success);
    EXPECT_DOUBLE_EQ(head.unitsPerMm, 327.675);

    GalvoParam other;
    EXPECT_EQ(other.load(kittest::parsed(R"({"galvoSize":200})")), SdkError::Success);
    EXPECT_EQ(other.unitsPerMm, 546.125) << "no resolution read, the scale stays";
    EXPECT_EQ(other.galvoSize, 200);

    for (const char* corType : {"256", "-1", "1.5"}) {
        GalvoParam grid;
        grid.corType = param::GalvoCorType::None;
        hub.reset();
        EXPECT_EQ(grid.load(kittest::parsed(std::string(R"({"corType":)") + corType + "}")), SdkError::Success);
        EXPECT_EQ(grid.corType, param::GalvoCorType::None) << corType;
        EXPECT_EQ(std::count(hub.offered().begin(), hub.offered().end(), SdkError::WrongType), 1);
    }
}

TEST(ParamGalvoParam, CopiesAreDeep)
{
    GalvoParam head;
    head.szCorFile = "a.cor";
    head.equiCorPar.fsrY = {1, 2};
    head.calPar.stackData.push_back({9, 0, {{1, 2, 3, 4}}});
    head.gridCorPar.measPts = {{1, 1}, {2, 2}};
    GalvoParam copy = head;
    copy.szCorFile += "x";
    copy.equiCorPar.fsrY.push_back(3);
    copy.calPar.stackData[0].gridPoints[0].X = 7;
    copy.gridCorPar.measPts[1].y = 5;
    EXPECT_EQ(head.szCorFile, "a.cor");
    EXPECT_EQ(head.equiCorPar.fsrY.size(), 2u);
    EXPECT_EQ(head.calPar.stackData[0].gridPoints[0].X, 3);
    EXPECT_EQ(head.gridCorPar.measPts[1].y, 2);
    EXPECT_NE(copy.calPar, head.calPar);
    EXPECT_NE(copy.gridCorPar, head.gridCorPar);
}
