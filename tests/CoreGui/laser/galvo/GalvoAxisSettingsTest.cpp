#include "CoreGui/laser/galvo/GalvoTestDriver.h"
#include "CoreGui/device/GalvoRotaryFixture.h"
#include "device/GalvoRotaryConfig.h"

#include <gtest/gtest.h>

namespace {

using Keys = QJsonObject;

constexpr GalvoKind allKinds[] = {GalvoKind::Kqw, GalvoKind::Jcz, GalvoKind::EzCad3};

TEST(GalvoAxisSettings, RotaryLoadOnEmptySettingsGivesTheDefaultRecord)
{
    for (GalvoKind kind : allKinds) {
        GalvoTestDriver driver(kind);
        GalvoRotaryConfig record = unusualGalvoRotaryRecord();
        record.extra.insert(QStringLiteral("stale"), 1);
        ASSERT_TRUE(driver.LoadGalvoRotarySettings(record)) << galvoKindName(kind);
        EXPECT_TRUE(record.sameProjectFields(defaultGalvoRotaryRecord())) << galvoKindName(kind);
        EXPECT_EQ(record.motor, 0) << galvoKindName(kind);
        EXPECT_EQ(record.unitsPerStep, 1.0f) << galvoKindName(kind);
        EXPECT_TRUE(record.extra.isEmpty()) << galvoKindName(kind);
        EXPECT_EQ(record.stepsPerUnit, 5000.0f);
        EXPECT_EQ(record.outputCenter, -1.0f);
    }
    GalvoTestDriver detached(GalvoKind::Jcz, GalvoTestDriver::Unloaded{});
    GalvoRotaryConfig record;
    EXPECT_FALSE(detached.LoadGalvoRotarySettings(record));
    EXPECT_FALSE(detached.SaveGalvoRotarySettings(record));
}

TEST(GalvoAxisSettings, KqwCopiesOnlyTheDriveKeysTheDeviceHolds)
{
    const Keys keys{{"rotaryUseDriveCurrent", true}, {"rotaryDrivePeriod", 7}, {"rotaryDriveOther", 3}};
    GalvoTestDriver kqw(GalvoKind::Kqw, keys);
    GalvoRotaryConfig record;
    ASSERT_TRUE(kqw.LoadGalvoRotarySettings(record));
    EXPECT_EQ(record.extra, (QJsonObject{{"rotaryUseDriveCurrent", true}, {"rotaryDrivePeriod", 7}}));
    GalvoTestDriver jcz(GalvoKind::Jcz, keys);
    ASSERT_TRUE(jcz.LoadGalvoRotarySettings(record));
    EXPECT_TRUE(record.extra.isEmpty());

    kqw.LoadRotaryDriveSettings();
    EXPECT_TRUE(kqw.driveCurrent().use);
    EXPECT_EQ(kqw.driveCurrent().period, 7);
    EXPECT_EQ(kqw.driveCurrent().startPulse, 0);
}

TEST(GalvoAxisSettings, RotarySaveThenLoadGivesTheSameValues)
{
    for (GalvoKind kind : allKinds) {
        GalvoTestDriver driver(kind);
        GalvoRotaryConfig saved = unusualGalvoRotaryRecord();
        saved.extra = QJsonObject{{"rotaryDriveStandbyPulse", 9}, {"notADriveKey", 1}};
        ASSERT_TRUE(driver.SaveGalvoRotarySettings(saved));
        GalvoRotaryConfig loaded;
        ASSERT_TRUE(driver.LoadGalvoRotarySettings(loaded));
        // The fields without a rotary key come back with their defaults.
        GalvoRotaryConfig expected = saved;
        expected.homeSpeed = 500;
        expected.homeTimeout = 10;
        expected.isRotary = true;
        expected.doHome = false;
        EXPECT_TRUE(loaded.sameProjectFields(expected)) << galvoKindName(kind);
        EXPECT_EQ(loaded.motor, 3) << galvoKindName(kind);
        EXPECT_EQ(loaded.unitsPerStep, 1.0f) << galvoKindName(kind);
        const bool kqw = kind == GalvoKind::Kqw;
        const QJsonObject driveKeys{{"rotaryDriveStandbyPulse", 9}};
        EXPECT_EQ(loaded.extra, kqw ? driveKeys : QJsonObject()) << galvoKindName(kind);
        const QJsonObject& keys = driver.record.Settings;
        EXPECT_EQ(keys.contains(QStringLiteral("rotaryWireAxis")), kind == GalvoKind::EzCad3) << galvoKindName(kind);
        EXPECT_EQ(keys.contains(QStringLiteral("rotaryPort")), kind != GalvoKind::EzCad3) << galvoKindName(kind);
        EXPECT_FALSE(keys.contains(QStringLiteral("notADriveKey")));
    }
}

TEST(GalvoAxisSettings, ExternalAxesByKind)
{
    const Keys keys{{"external1_WireAxis", 5}, {"external1_Steps", 320}, {"external1_UnitCount", 4},
                    {"external1_HomeSpeed", 900}};
    struct Case {
        GalvoKind kind;
        int port;
        float unitCount;
    };
    for (const Case& c : {Case{GalvoKind::EzCad3, 5, 1.0f}, Case{GalvoKind::Kqw, 1, 1.0f},
                          Case{GalvoKind::Jcz, 1, 4.0f}}) {
        GalvoTestDriver driver(c.kind, keys);
        GalvoRotaryConfig record;
        record.maxSpeed = 1234;
        ASSERT_TRUE(driver.LoadExternalAxisSettings(record, 1)) << galvoKindName(c.kind);
        EXPECT_EQ(record.motor, c.port) << galvoKindName(c.kind);
        EXPECT_EQ(record.unitsPerStep, c.unitCount) << galvoKindName(c.kind);
        EXPECT_EQ(record.stepsPerUnit, 320.0f);
        EXPECT_EQ(record.homeSpeed, 900);
        EXPECT_EQ(record.maxSpeed, 1234) << "the load does not reset the record";

        GalvoRotaryConfig untouched = unusualGalvoRotaryRecord();
        EXPECT_FALSE(driver.LoadExternalAxisSettings(untouched, 2));
        EXPECT_TRUE(untouched.sameProjectFields(unusualGalvoRotaryRecord()));
        EXPECT_EQ(untouched.motor, 3);
        EXPECT_FALSE(driver.SaveExternalAxisSettings(untouched, -1));

        GalvoTestDriver other(c.kind);
        ASSERT_TRUE(other.SaveExternalAxisSettings(unusualGalvoRotaryRecord(), 0));
        GalvoRotaryConfig back;
        ASSERT_TRUE(other.LoadExternalAxisSettings(back, 0));
        EXPECT_EQ(back.homeTimeout, 12) << galvoKindName(c.kind);
        EXPECT_EQ(back.isRotary, false) << galvoKindName(c.kind);
        EXPECT_EQ(back.motor, c.kind == GalvoKind::EzCad3 ? 3 : 0) << galvoKindName(c.kind);
        EXPECT_EQ(back.unitsPerStep, c.kind == GalvoKind::Jcz ? 2.5f : 1.0f) << galvoKindName(c.kind);
    }
}

TEST(GalvoAxisSettings, SplitMarkingIsJczs)
{
    struct Case {
        GalvoKind kind;
        Keys keys;
        bool answers, mode;
    };
    const Case cases[] = {
        {GalvoKind::Kqw, {{"splitMarkMode", true}}, false, true},
        {GalvoKind::EzCad3, {{"splitMarkMode", false}}, false, true},
        {GalvoKind::Jcz, {}, true, false},
        {GalvoKind::Jcz, {{"splitMarkMode", true}}, true, true},
    };
    for (const Case& c : cases) {
        GalvoTestDriver driver(c.kind, c.keys);
        bool mode = true;
        EXPECT_EQ(driver.GetSplitMarkMode(&mode), c.answers) << galvoKindName(c.kind);
        EXPECT_EQ(mode, c.mode) << galvoKindName(c.kind);
        EXPECT_EQ(driver.SupportsSplitMarking(), c.kind == GalvoKind::Jcz);
    }
    GalvoTestDriver jcz(GalvoKind::Jcz, {{"external0_SplitSize", 8}, {"external0_OutputCenter", 3}});
    GalvoRotaryConfig split;
    ASSERT_TRUE(jcz.LoadSplitMarkSettings(split, 0));
    EXPECT_EQ(split.splitSize, 8.0f);
    EXPECT_EQ(split.outputCenter, 3.0f);
    EXPECT_EQ(split.maxShapeSize, 20.0f);
    ASSERT_TRUE(jcz.SaveSplitMarkSettings(unusualGalvoRotaryRecord(), 1));
    EXPECT_EQ(jcz.record.Settings["external1_RunWholeSlice"].toBool(), true);
    EXPECT_FALSE(jcz.SaveSplitMarkSettings(unusualGalvoRotaryRecord(), 2));
    ASSERT_TRUE(jcz.SetSplitMarkMode(1));
    EXPECT_EQ(jcz.record.Settings["splitMarkMode"].toBool(), true);

    GalvoTestDriver kqw(GalvoKind::Kqw);
    EXPECT_FALSE(kqw.LoadSplitMarkSettings(split, 0));
    EXPECT_FALSE(kqw.SetSplitMarkMode(1));
    EXPECT_FALSE(kqw.record.Settings.contains(QStringLiteral("splitMarkMode")));
}

} // namespace
