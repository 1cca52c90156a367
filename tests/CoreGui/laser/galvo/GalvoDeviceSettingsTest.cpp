#include "CoreGui/laser/galvo/GalvoKindName.h"
#include "device/UserDevice.h"
#include "laser/galvo/GalvoDeviceSettings.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

using Keys = QJsonObject;

struct LoadedGalvoKeys {
    GalvoDeviceSettings settings;
    QJsonObject keysAfter;
};

LoadedGalvoKeys loadGalvoKeys(GalvoKind kind, const Keys& keys, float width = 300.0f, float height = 200.0f)
{
    UserDevice device;
    device.Width = width;
    device.Height = height;
    device.Settings = keys;
    GalvoDeviceSettings settings(kind);
    loadGalvoDeviceSettings(settings, kind, device);
    return {settings, device.Settings};
}

// One default of the key tables, for the three kinds.
struct DefaultRow {
    const char* key;
    std::function<double(const GalvoDeviceSettings&)> field;
    double kqw, jcz, ez3;
};

TEST(GalvoDeviceSettings, EmptySettingsKeepEveryDefaultOfTheTables)
{
    using S = const GalvoDeviceSettings&;
    const std::vector<DefaultRow> rows = {
        {"FrameSpeed", [](S s) { return s.motion.frameSpeed; }, 4000, 4000, 4000},
        {"MaxSpeed", [](S s) { return s.motion.maxSpeed; }, 7000, 7000, 7000},
        {"Default_LaserOn_TC", [](S s) { return s.motion.laserOnDelay; }, 100, 100, 100},
        {"Default_LaserOff_TC", [](S s) { return s.motion.laserOffDelay; }, 100, 100, 100},
        {"Default_End_TC", [](S s) { return s.motion.endDelay; }, 100, 100, 100},
        {"Default_Polygon_TC", [](S s) { return s.motion.polygonDelay; }, 100, 100, 100},
        {"Default_JumpSpeed", [](S s) { return s.motion.jumpSpeed; }, 4000, 4000, 4000},
        {"Default_MinJumpDelay", [](S s) { return s.motion.minJumpDelay; }, 200, 200, 200},
        {"Default_MaxJumpDelay", [](S s) { return s.motion.maxJumpDelay; }, 400, 400, 400},
        {"Default_MaxJumpDistance", [](S s) { return s.motion.maxJumpDistance; }, 10, 10, 10},
        {"Galvo_1_is_X", [](S s) { return s.galvo1IsX; }, 1, 1, 1},
        {"Galvo_2_Scale", [](S s) { return s.galvo2.scale; }, 1, 1, 1},
        {"Galvo_1_Trapezoid", [](S s) { return s.galvo1.trapezoid; }, 1, 1, 1},
        {"Laser_Type", [](S s) { return s.laserType; }, 1, 1, 2},
        {"Laser_FiberType", [](S s) { return s.fiberType; }, 0, 0, 2},
        {"Laser_MinFreq", [](S s) { return s.minFreq; }, 20, 20, 20},
        {"Laser_MaxFreq", [](S s) { return s.maxFreq; }, 80, 80, 80},
        {"Laser_TickleEnable", [](S s) { return s.tickleEnable; }, 1, 1, 1},
        {"Laser_TickleFreq", [](S s) { return s.tickleFreq; }, 5, 5, 5},
        {"Laser_PWMEnabled", [](S s) { return s.pwmEnabled; }, 1, 1, 1},
        {"Laser_OscillatorOnDemand", [](S s) { return s.oscillatorOnDemand; }, 0, 0, 1},
        {"Laser_OpenMODelay", [](S s) { return s.openMODelay; }, 8000, 8000, 8000},
        {"Laser_UV_MaxPulse", [](S s) { return s.uvMaxPulse; }, 20, 20, 20},
        {"Laser_SPI_Simmer", [](S s) { return s.spiSimmer; }, 0, 0, 80},
        {"Laser_ChangePulseWidthDelay", [](S s) { return s.changePulseWidthDelay; }, 10000, 10000, 10000},
        {"StartMarkPortBit", [](S s) { return s.startMark.bit; }, -1, -1, -1},
        {"DoneMarkBitHigh", [](S s) { return s.doneMark.activeHigh; }, 1, 1, 1},
        {"ChooseLaser2PortBit", [](S s) { return s.chooseLaser2.bit; }, -1, -1, -1},
        {"StartMarkPulseMode", [](S s) { return s.startMarkPulseMode; }, 1, 1, 1},
        {"DoneMarkDuration", [](S s) { return s.doneMarkDuration; }, 50, 50, 50},
        {"InputIOMask", [](S s) { return s.inputMask; }, 7, 7, 7},
        {"OutputIOMask", [](S s) { return s.outputMask; }, 7, 7, 7},
        {"RedLightAlways", [](S s) { return s.redLightAlways; }, 0, 0, 1},
        {"RedLightBlanking", [](S s) { return s.redLightBlanking; }, 1, 0, 0},
        {"RedLightJumpDelay", [](S s) { return s.redLightJumpDelay; }, 100, 100, 100},
        {"RedDotScaleY", [](S s) { return s.redDotScaleY; }, 1, 1, 1},
        {"FlyMinTriggerDistance", [](S s) { return s.flyMinTriggerDistance; }, 5, 5, 5},
        {"CmdList_Size", [](S s) { return s.cmdListSize; }, 1000, 1000, 1000},
        {"PositionTolerance", [](S s) { return s.positionTolerance; }, 0.005f, 0.005f, 0.005f},
        {"InPositionTimeLimit", [](S s) { return s.inPositionTimeLimit; }, 300, 300, 300},
        {"StepperPulseWidth", [](S s) { return s.stepperPulseWidth; }, 5, 5, 5},
        // The field comes from the device's size whatever the keys hold.
        {"field size", [](S s) { return s.fieldSize; }, 300, 300, 300},
    };
    for (GalvoKind kind : {GalvoKind::Kqw, GalvoKind::Jcz, GalvoKind::EzCad3}) {
        const GalvoDeviceSettings s = loadGalvoKeys(kind, {}).settings;
        for (const DefaultRow& row : rows) {
            const double expected = kind == GalvoKind::Kqw ? row.kqw : kind == GalvoKind::Jcz ? row.jcz : row.ez3;
            EXPECT_EQ(row.field(s), expected) << galvoKindName(kind) << " " << row.key;
        }
        EXPECT_TRUE(s.correctionFile.isEmpty());
    }
}

TEST(GalvoDeviceSettings, FieldIsTheLargerSideOnJczAndEzCad3AndTheWidthOnKqw)
{
    struct Case {
        float width, height;
        float kqw, jcz, ez3;
    };
    for (const Case& c : {Case{300, 200, 300, 300, 300}, Case{150, 220, 150, 220, 220}}) {
        EXPECT_EQ(loadGalvoKeys(GalvoKind::Kqw, {}, c.width, c.height).settings.fieldSize, c.kqw) << c.width;
        EXPECT_EQ(loadGalvoKeys(GalvoKind::Jcz, {}, c.width, c.height).settings.fieldSize, c.jcz) << c.width;
        EXPECT_EQ(loadGalvoKeys(GalvoKind::EzCad3, {}, c.width, c.height).settings.fieldSize, c.ez3) << c.width;
    }
    EXPECT_FLOAT_EQ(loadGalvoKeys(GalvoKind::Kqw, {}, 150, 220).settings.galvoUnitsPerMm, 65535.0f / 150.0f);
}

TEST(GalvoDeviceSettings, LaserTypeRulesOfEachKind)
{
    struct Case {
        GalvoKind kind;
        int laserType;
        bool pwm, analog;
    };
    const Keys keys{{"Laser_PWMEnabled", false}, {"Laser_AnalogEnabled", true}};
    for (const Case& c : {Case{GalvoKind::Kqw, 1, true, false}, Case{GalvoKind::Kqw, 0, false, true},
                          Case{GalvoKind::Kqw, 2, false, false}, Case{GalvoKind::EzCad3, 1, false, false},
                          Case{GalvoKind::EzCad3, 2, true, false}, Case{GalvoKind::Jcz, 1, true, false},
                          Case{GalvoKind::Jcz, 2, false, false}}) {
        Keys typed = keys;
        typed["Laser_Type"] = c.laserType;
        const GalvoDeviceSettings s = loadGalvoKeys(c.kind, typed).settings;
        EXPECT_EQ(s.pwmEnabled, c.pwm) << galvoKindName(c.kind) << " type " << c.laserType;
        EXPECT_EQ(s.analogEnabled, c.analog) << galvoKindName(c.kind) << " type " << c.laserType;
    }
}

TEST(GalvoDeviceSettings, SecondSourceAnalogNeedsItsPort)
{
    EXPECT_FALSE(loadGalvoKeys(GalvoKind::Kqw, {{"Laser2_AnalogEnabled", true}, {"ChooseLaser2PortBit", -1}})
                     .settings.laser2AnalogEnabled);
    EXPECT_TRUE(loadGalvoKeys(GalvoKind::Kqw, {{"Laser2_AnalogEnabled", true}, {"ChooseLaser2PortBit", 4}})
                    .settings.laser2AnalogEnabled);
}

TEST(GalvoDeviceSettings, EzCad3MasksAddTheInRangePorts)
{
    const GalvoDeviceSettings s =
        loadGalvoKeys(GalvoKind::EzCad3, {{"StartMarkPortBit", 3}, {"DoorProtectPortBit", 20}, {"BusyPortBit", 15}})
            .settings;
    EXPECT_EQ(s.inputMask, 0x000F);
    EXPECT_EQ(s.outputMask, 0x8007);
    EXPECT_EQ(loadGalvoKeys(GalvoKind::EzCad3, {{"InputIOMask", 0x10000 | 0x30}}).settings.inputMask, 0x0030);
}

TEST(GalvoDeviceSettings, EzCad3WithoutMotorTableTakesTheZKeysForTheZMotor)
{
    const Keys keys{{"ZMotorIndex", 9},   {"ZStepsPerUnit", 250}, {"ZmaxSpeed", 4000},
                    {"ZAccelTime", 70000}, {"motor2_Invert", true}, {"motor0_Invert", true}};
    const LoadedGalvoKeys l = loadGalvoKeys(GalvoKind::EzCad3, keys);
    EXPECT_EQ(l.keysAfter["ZMotorIndex"].toInt(), 2);
    EXPECT_EQ(l.settings.motorCount, 3);
    EXPECT_TRUE(l.settings.hasMotorConfig);
    const MotorRecord& z = l.settings.motors[2];
    EXPECT_EQ(z.output, 2);
    EXPECT_TRUE(z.enabled);
    EXPECT_TRUE(z.homingUsed);
    EXPECT_EQ(z.stepsPerUnit, 250.0f);
    EXPECT_EQ(z.minSpeed, 50);
    EXPECT_EQ(z.maxSpeed, 4000);
    EXPECT_EQ(z.accelTimeMs, 70000 & 0xFFFF) << "stored in 16 bits";
    EXPECT_EQ(z.homingSpeed, 3000);
    EXPECT_EQ(z.homingTimeoutS, 30);
    EXPECT_TRUE(z.invert) << "the flags are read with the record's index";
    EXPECT_FALSE(l.settings.motors[0].invert);
    EXPECT_EQ(l.settings.motors[0].output, 0);
}

Keys motorTable(float distPerRound)
{
    return {{"hasMotorConfig", true},  {"motorCount", 2},         {"motor0_DistPerRound", distPerRound},
            {"motor0_PulsePerRound", 10000}, {"motor0_MinVel", 2}, {"motor0_MaxVel", 50},
            {"motor0_Acceleration", 24},     {"motor0_EnableLimit", true}};
}

TEST(GalvoDeviceSettings, EzCad3MotorTableRecords)
{
    struct Case {
        float distPerRound;
        float stepsPerUnit;
        int minSpeed, maxSpeed;
    };
    for (const Case& c : {Case{5, 2000, 4000, 100000}, Case{0, 0, 0, 0}}) {
        const GalvoDeviceSettings s = loadGalvoKeys(GalvoKind::EzCad3, motorTable(c.distPerRound)).settings;
        const MotorRecord& m = s.motors[0];
        EXPECT_EQ(s.motorCount, 2);
        EXPECT_EQ(m.output, 1);
        EXPECT_EQ(m.stepsPerUnit, c.stepsPerUnit) << c.distPerRound;
        EXPECT_EQ(m.minSpeed, c.minSpeed) << c.distPerRound;
        EXPECT_EQ(m.maxSpeed, c.maxSpeed) << c.distPerRound;
        EXPECT_EQ(m.accelTimeMs, 2000);
        EXPECT_EQ(m.homingSpeed, c.maxSpeed);
        EXPECT_EQ(m.homingTimeoutS, 30);
        EXPECT_TRUE(m.homingUsed) << "limits enabled";
        EXPECT_EQ(s.motors[1].output, 3);
        EXPECT_EQ(s.motors[1].stepsPerUnit, 1280.0f) << "the second record takes the defaults";
    }
    const GalvoDeviceSettings huge = loadGalvoKeys(GalvoKind::EzCad3, motorTable(1e-30f)).settings;
    EXPECT_EQ(huge.motors[0].maxSpeed, std::numeric_limits<qint32>::max()) << "saturated, not undefined";
}

TEST(GalvoDeviceSettings, EzCad3MotorMigrationWritesTheAxisKeysOnce)
{
    Keys keys{{"hasMotorConfig", true}, {"motorCount", 4}, {"motor2_DistPerRound", 4},
              {"motor2_Enable", true},  {"motor3_PulsePerRound", 6400}, {"motor3_EnableHome", true}};
    UserDevice device;
    device.Settings = keys;
    GalvoDeviceSettings s(GalvoKind::EzCad3);
    loadGalvoDeviceSettings(s, GalvoKind::EzCad3, device);
    const QJsonObject& after = device.Settings;
    // Rotary and external axis 0 on output 4 (record 3), Z and external axis 1 on output 2 (record 2).
    EXPECT_EQ(after["rotarySteps"].toDouble(), 6400);
    EXPECT_EQ(after["rotaryMaxSpeed"].toInt(), 64000);
    EXPECT_EQ(after["external0_Steps"].toDouble(), 640);
    EXPECT_TRUE(after["external0_DoHome"].toBool());
    EXPECT_TRUE(after["EnableZ"].toBool());
    EXPECT_EQ(after["ZMotorIndex"].toInt(), 2);
    EXPECT_EQ(after["ZStepsPerUnit"].toDouble(), 3200);
    EXPECT_EQ(after["ZHomingTimeout"].toInt(), 30);
    EXPECT_EQ(after["external1_Steps"].toDouble(), 3200);
    EXPECT_FALSE(after["external1_DoHome"].toBool());
    EXPECT_TRUE(after["motorSettingsApplied"].toBool());

    device.Settings["rotarySteps"] = 123;
    loadGalvoDeviceSettings(s, GalvoKind::EzCad3, device);
    EXPECT_EQ(device.Settings["rotarySteps"].toInt(), 123) << "the migration runs once";

    keys["motorSettingsApplied"] = true;
    EXPECT_EQ(loadGalvoKeys(GalvoKind::EzCad3, keys).keysAfter, keys) << "nothing written once applied";
}

TEST(GalvoDeviceSettings, DivisorsNotAboveZeroKeepTheirDefaults)
{
    const Keys keys{{"Laser_MaxFreq", 0}, {"Laser_TickleFreq", -3}};
    for (GalvoKind kind : {GalvoKind::Kqw, GalvoKind::Jcz, GalvoKind::EzCad3}) {
        const GalvoDeviceSettings s = loadGalvoKeys(kind, keys, 0.0f, 0.0f).settings;
        EXPECT_EQ(s.fieldSize, 100.0f) << galvoKindName(kind);
        EXPECT_EQ(s.maxFreq, 80.0f) << galvoKindName(kind);
        EXPECT_EQ(s.tickleFreq, 5.0f) << galvoKindName(kind);
    }
    EXPECT_FLOAT_EQ(loadGalvoKeys(GalvoKind::Kqw, {}, 0.0f, 200.0f).settings.galvoUnitsPerMm, 655.35f);
    EXPECT_EQ(loadGalvoKeys(GalvoKind::Jcz, {}, 0.0f, 200.0f).settings.fieldSize, 200.0f);
}

} // namespace
