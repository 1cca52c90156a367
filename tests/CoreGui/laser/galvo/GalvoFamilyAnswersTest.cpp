#include "CoreGui/laser/galvo/GalvoTestDriver.h"
#include "device/MotionSimSettings.h"
#include "laser/framework/BoardMotorInfo.h"
#include "laser/framework/GalvoBoardUsbIds.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

using Keys = QJsonObject;

TEST(GalvoFamilyAnswers, IdentityAndUsbIds)
{
    struct Case {
        GalvoKind kind;
        const char* name;
        bool answers;
        QList<quint32> ids;
        int extensions;
    };
    const Case cases[] = {
        {GalvoKind::Jcz, "JCZFiber", true, {0x95889899, 0x95889980}, 1},
        {GalvoKind::EzCad3, "EZCad 3", true, {0x95889979}, 1},
        {GalvoKind::Kqw, "KQWFiber", false, {}, 0},
    };
    for (const Case& c : cases) {
        GalvoTestDriver driver(c.kind);
        QList<quint32> ids;
        EXPECT_EQ(driver.GetUsbIds(ids), c.answers) << c.name;
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(driver.GetDeviceName(), QLatin1StringView(c.name));
        EXPECT_TRUE(driver.IsGalvo());
        EXPECT_TRUE(driver.GetFileTypeName().isEmpty());
        EXPECT_EQ(driver.GetJobFileExtensions().size(), c.extensions) << c.name;
        EXPECT_FALSE(driver.JogXY(1, 1, 100, 0, 0)) << "galvo heads do not jog";
        EXPECT_FALSE(driver.Home(100));
    }
}

TEST(GalvoFamilyAnswers, BoardIdsOfTheDiscovery)
{
    struct Case {
        quint16 vendor, product;
        bool kqw, jcz;
    };
    for (const Case& c : {Case{0x04B4, 0x1004, true, false}, Case{0x7580, 0x0101, true, false},
                          Case{0x9588, 0x9899, false, true}, Case{0x9588, 0x9980, false, true},
                          Case{0x9588, 0x9979, false, false}, Case{0x7580, 0x1004, false, false}}) {
        EXPECT_EQ(isKqwBoardUsbId(c.vendor, c.product), c.kqw) << std::hex << c.vendor << ":" << c.product;
        EXPECT_EQ(isJczBoardUsbId(c.vendor, c.product), c.jcz) << std::hex << c.vendor << ":" << c.product;
    }
}

TEST(GalvoFamilyAnswers, FramePathArithmetic)
{
    GalvoTestDriver driver(GalvoKind::Kqw, {{"RedDotOffsetX", 0.5}}, 100.0f, 40.0f);
    const Point2 offset(2.0f, 3.0f);
    const FramePointList outline{{{1, 1}}, {{2, 2}, true}, {{3, 3}}};
    driver.frameCursor = 5;
    driver.SetFramePath(outline, offset, false);
    EXPECT_EQ(driver.frameShiftX, -47.5f);
    EXPECT_EQ(driver.frameShiftY, -47.0f);
    EXPECT_EQ(driver.framePath, outline);
    EXPECT_EQ(driver.frameCursor, 0);
    EXPECT_EQ(driver.loopStops, 0);

    driver.redLightLoopActive = true;
    driver.SetFramePath(outline, Point2(), false);
    EXPECT_EQ(driver.loopStops, 1) << "a running loop is ended first";
    EXPECT_EQ(driver.frameShiftX, -49.5f);
    EXPECT_EQ(driver.framePath, outline);

    driver.frameCursor = 2;
    driver.redLightLoopActive = true;
    driver.ResetFramePath();
    EXPECT_TRUE(driver.framePath.isEmpty());
    EXPECT_EQ(driver.frameCursor, 0);
    EXPECT_FALSE(driver.redLightLoopActive);
    EXPECT_EQ(driver.frameShiftY, -50.0f);
}

// A capability answer for one laser set-up of one kind.
struct CapabilityCase {
    GalvoKind kind;
    Keys keys;
    bool fine, pulseWidth, maxPower, secondPort;
};

TEST(GalvoFamilyAnswers, LaserCapabilities)
{
    const Keys kqwFiber2{{"Laser_Type", 1}, {"Laser_FiberType", 2}, {"Laser_QPulseWidthEnabled", true}};
    const CapabilityCase cases[] = {
        {GalvoKind::Kqw, kqwFiber2, false, false, true, false},
        {GalvoKind::Kqw, {{"Laser_Type", 1}, {"Laser_FiberType", 3}, {"Laser_QPulseWidthEnabled", true}}, false,
         true, true, false},
        {GalvoKind::Jcz, {{"Laser_Type", 1}, {"Laser_FiberType", 1}}, false, false, true, false},
        {GalvoKind::Jcz, {{"Laser_Type", 2}, {"ChooseLaser2PortBit", 4}}, true, true, false, true},
        {GalvoKind::EzCad3, {{"Laser_Type", 6}, {"ChooseLaser2PortBit", 4}}, true, true, false, false},
        {GalvoKind::EzCad3, {{"Laser_Type", 2}, {"Laser_QPulseWidthEnabled", true}}, false, true, true, false},
        {GalvoKind::EzCad3, {{"Laser_Type", 1}, {"Laser_QPulseWidthEnabled", true}}, false, false, true, false},
    };
    for (const CapabilityCase& c : cases) {
        GalvoTestDriver driver(c.kind, c.keys);
        const QByteArray what = QByteArray(galvoKindName(c.kind)) + " " + QJsonDocument(c.keys).toJson(QJsonDocument::Compact);
        EXPECT_EQ(driver.FinePulseWidth(), c.fine) << what.constData();
        EXPECT_EQ(driver.SupportsPulseWidth(), c.pulseWidth) << what.constData();
        EXPECT_EQ(driver.SupportsMaxPower(), c.maxPower) << what.constData();
        EXPECT_EQ(driver.HasSecondLaserPort(), c.secondPort) << what.constData();
    }
}

TEST(GalvoFamilyAnswers, PortsAxesAndFocus)
{
    GalvoTestDriver kqw(GalvoKind::Kqw, {{"FocusLightPortBit", 3}});
    EXPECT_TRUE(kqw.HasFocusLight());
    EXPECT_FALSE(GalvoTestDriver(GalvoKind::Jcz, {{"FocusLightPortBit", 3}}).HasFocusLight());
    EXPECT_EQ(kqw.GetInputPorts(), 0xFFFF);
    EXPECT_EQ(GalvoTestDriver(GalvoKind::EzCad3, {{"StopMarkPortBit", 9}, {"ReadyPortBit", 12}}).GetInputPorts(),
              0x1207);

    for (int axis = 1; axis <= 4; ++axis)
        EXPECT_EQ(kqw.RotaryAxisAllowed(axis), axis == 1) << axis;

    GalvoTestDriver jcz(GalvoKind::Jcz);
    jcz.board = 7;
    EXPECT_TRUE(jcz.CanAutoSelectLaser2());
    jcz.board = 4;
    EXPECT_FALSE(jcz.CanAutoSelectLaser2());
    kqw.board = 7;
    EXPECT_FALSE(kqw.CanAutoSelectLaser2());

    const Keys table{{"hasMotorConfig", true}, {"motorCount", 2}, {"FocusPos", 12.5}, {"motor1_Enable", true}};
    GalvoTestDriver ez3(GalvoKind::EzCad3, table);
    float focus = 0.0f;
    EXPECT_TRUE(ez3.GetFocusPosition(&focus));
    EXPECT_EQ(focus, 12.5f);
    EXPECT_FALSE(GalvoTestDriver(GalvoKind::EzCad3, {{"FocusPos", 12.5}}).GetFocusPosition(&focus))
        << "read only with a motor table";
    EXPECT_FALSE(GalvoTestDriver(GalvoKind::Jcz, table).GetFocusPosition(&focus));

    QList<BoardMotorInfo> motors{BoardMotorInfo{}};
    ASSERT_TRUE(ez3.GetBoardMotors(motors));
    ASSERT_EQ(motors.size(), 2);
    EXPECT_EQ(motors[0].output, 1);
    EXPECT_EQ(motors[1].output, 3);
    EXPECT_TRUE(motors[1].enabled);
    EXPECT_EQ(motors[1].maxSpeed, 128000);
    EXPECT_FALSE(GalvoTestDriver(GalvoKind::Jcz, table).GetBoardMotors(motors));
}

TEST(GalvoFamilyAnswers, MotionParamsAndJobs)
{
    for (GalvoKind kind : {GalvoKind::Kqw, GalvoKind::Jcz}) {
        GalvoTestDriver driver(kind, {{"Default_JumpSpeed", 2500}});
        MotionSimSettings params;
        ASSERT_TRUE(driver.ReadMotionParams(params)) << galvoKindName(kind);
        EXPECT_EQ(params.rapidSpeed, 2500.0f);
        EXPECT_EQ(params.maxSpeed.x, 7000.0f);
        EXPECT_EQ(params.maxSpeed.y, 7000.0f);
        EXPECT_EQ(params.maxAccel.x, 1500000.0f);
        EXPECT_TRUE(driver.CanReadMotionParams());
    }
    MotionSimSettings untouched;
    GalvoTestDriver ez3(GalvoKind::EzCad3);
    EXPECT_FALSE(ez3.ReadMotionParams(untouched));
    EXPECT_EQ(untouched.rapidSpeed, 400.0f);

    GalvoTestDriver driver(GalvoKind::Jcz);
    EXPECT_EQ(driver.SendJob({}, 0, false), TransferFailed) << "no job was started";
    driver.lastJobStarted = true; // as a driver's GenerateCuts sets it
    EXPECT_EQ(driver.SendJob({}, 0, false), TransferOk);
}

} // namespace
