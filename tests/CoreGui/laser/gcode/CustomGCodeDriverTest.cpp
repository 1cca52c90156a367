// The custom G-code driver without a controller: its settings, dialects,
// stream-thread choice, command texts and the programs it writes.
#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "laser/framework/ProtocolMessageQueue.h"
#include "laser/framework/ProtocolSettingItem.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class CustomGCodeDriverTest : public GCodeJobFixture
{
protected:
    void SetUp() override
    {
        GCodeJobFixture::SetUp();
        record.Settings.insert("EnableUserFinish", false);
    }

    void flavour(const char* name) { record.Settings.insert("GCodeFlavor", QString::fromLatin1(name)); }

    QByteArray program()
    {
        driver.ApplySettings(&record);
        QByteArray out;
        EXPECT_TRUE(driver.GenerateCuts(cuts, job, out, true)) << driver.lastJobError().toStdString();
        return out;
    }

    Protocol_GCode_Custom driver;
};

} // namespace

TEST_F(CustomGCodeDriverTest, FirstReadingWritesEveryKeyBackWithDefinedDefaults)
{
    driver.ApplySettings(&record);
    for (const char* key :
         {"DwellIsMilliseconds", "ToolStateIsAutomatic", "CommentChars", "EscapeChar", "SuppressComments",
          "SaveSingleFile", "VerboseOutput", "VariableLaserPower", "EnableQPulse", "OutputToolChange", "HasATC",
          "HasCoolant", "HasAir", "HasVacuum", "SpindleManualCtrl", "AbortVacOff", "AbortCoolantOff",
          "HasToolLengthProbe", "SaveFileExtension", "SupportsG53", "AllowSettingsFetch", "OutputPrintProgress",
          "PrintProgressPeriod", "PrintProgressInPercent", "Laser2_OnlyOneAtOnce"})
        EXPECT_TRUE(record.Settings.contains(QString::fromLatin1(key))) << key;
    // Never uninitialised: on, as for the GRBL flavours.
    EXPECT_EQ(record.Settings.value("AllowSettingsFetch"), QJsonValue(true));
    EXPECT_TRUE(driver.allowsSettingsFetch());
    EXPECT_TRUE(driver.showsG54Warning());
    EXPECT_EQ(record.Settings.value("CommentChars").toString(), ";");
    // Without "VariableLaserPower" the power mode is 0, whatever the constructor had.
    EXPECT_EQ(driver.variablePower.load(), 0);
}

TEST_F(CustomGCodeDriverTest, OneReadingAfterADialectChangeBuildsTheNewBlocks)
{
    driver.ApplySettings(&record);
    EXPECT_EQ(driver.PositionQueryCommand(), "?");
    flavour("marlin");
    driver.LoadDeviceSettings();
    EXPECT_EQ(driver.dialectId(), GCodeDialect::Marlin);
    EXPECT_EQ(driver.commandText("get_pos"), "M114\n");
    EXPECT_EQ(driver.PositionQueryCommand(), "M114\n"); // the stream thread's copy too
}

TEST_F(CustomGCodeDriverTest, DialectAnswers)
{
    struct Row {
        const char* flavour;
        bool settingsFetch, jogCommand, zeroAll, machineSettings;
    };
    const Row rows[] = {
        {"grbl", true, true, true, true},       {"grbl_m3", true, false, true, true},
        {"gerbil_stm", false, true, true, true}, {"marlin", false, false, true, true},
        {"linuxcnc", false, false, false, false}, {"rrf", false, false, true, false},
        {"no such dialect", false, false, false, false},
    };
    for (const Row& row : rows) {
        flavour(row.flavour);
        driver.ApplySettings(&record);
        EXPECT_EQ(driver.SupportsSettingsFetch(), row.settingsFetch) << row.flavour;
        EXPECT_EQ(driver.SupportsJogCommand(), row.jogCommand) << row.flavour;
        EXPECT_EQ(driver.CanZeroAxis(-1), row.zeroAll) << row.flavour;
        EXPECT_FALSE(driver.CanZeroAxis(3)) << row.flavour;
        EXPECT_EQ(driver.HasMachineSettings(), row.machineSettings) << row.flavour;
    }
    EXPECT_TRUE(driver.IsJogLimitError("error:15"));
    EXPECT_TRUE(driver.IsJogLimitError("error:15 (Travel exceeded)"));
    EXPECT_FALSE(driver.IsJogLimitError("ERROR:15"));
    EXPECT_FALSE(driver.IsJogLimitError("error:1"));
}

TEST_F(CustomGCodeDriverTest, StreamThreadOfEachDialect)
{
    const auto tableOf = [&](const char* name) {
        flavour(name);
        driver.ApplySettings(&record);
        std::unique_ptr<Protocol_GCode_Thread> made = driver.CreateStreamThread();
        return made ? std::optional(made->realtimeCommands()) : std::nullopt;
    };
    const auto grbl = tableOf("grbl");
    ASSERT_TRUE(grbl);
    EXPECT_EQ(grbl->value('?'), int(RealtimeStatusRequest));
    const auto hal = tableOf("grblhal");
    ASSERT_TRUE(hal);
    EXPECT_EQ(hal->size(), grbl->size() + 24); // 16 named bytes and 0xB0 to 0xB7, none in the GRBL table
    EXPECT_EQ(hal->value(0x82), int(RealtimeFeedHold));
    EXPECT_EQ(hal->value(0xB7), int(RealtimePlain));
    EXPECT_EQ(tableOf("wecreat"), Protocol_GCode_Thread::baseRealtimeTable());
    EXPECT_TRUE(tableOf("marlin"));
    EXPECT_FALSE(tableOf("linuxcnc"));
    EXPECT_FALSE(tableOf("generic"));
}

TEST_F(CustomGCodeDriverTest, CommentCharactersAndFileExtensions)
{
    CutSetting* c00 = addLayer("C00", CutType_Cut, 100.0f, 20.0f);
    addPath(c00, {{10, 10}, {20, 10}, {20, 20}}, false);
    job.originMode = JobSettings::AbsoluteCoords;
    record.Settings.insert("CommentChars", "()");
    const QByteArray parenthesised = program();
    EXPECT_TRUE(parenthesised.contains("\n(Layer C00)\n")) << parenthesised.constData();
    EXPECT_FALSE(parenthesised.contains(';'));
    record.Settings.insert("SuppressComments", true);
    const QByteArray bare = program();
    EXPECT_FALSE(bare.contains('(')) << bare.constData();
    // The whole program: the pass opens with "tool_on", and so does the first cut after the rapid.
    EXPECT_EQ(bare, "G00 G17 G40\nG21\nG54\nG90\nM9\nM5\nG0 X10Y10\nM4\nM4\nG1 X20S200F6000\nG1 Y20\nM5\nM9\n"
                    "G90\nM2\n");

    record.Settings.insert("SaveFileExtension", "nc");
    EXPECT_EQ(driver.GetJobFileExtensions(), (QStringList{"nc", "gc", "g", "gcode", "txt", "ngc"}));
    EXPECT_EQ(record.Settings.value("LastExportExt").toString(), "nc");
}

TEST_F(CustomGCodeDriverTest, ABrokenBlockStopsTheJobWithItsMessage)
{
    CutSetting* c00 = addLayer("C00", CutType_Cut, 100.0f, 20.0f);
    addPath(c00, {{10, 10}, {20, 10}}, false);
    record.Settings.insert("GCodeBlocks", QJsonObject{{"move_cut", "G1 X{nosuchvariable}"}});
    ProtocolMessageQueue messages;
    driver.setMsgCallback(&messages);
    driver.ApplySettings(&record);
    QByteArray out;
    EXPECT_FALSE(driver.GenerateCuts(cuts, job, out, true));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(driver.lastJobError().contains("move_cut")) << driver.lastJobError().toStdString();
    const auto reported = messages.takeNext();
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->text, driver.lastJobError());
}

TEST_F(CustomGCodeDriverTest, ProgressFollowsTheDriversOwnIntervalAndNeedsAnEstimate)
{
    flavour("marlin");
    record.Settings.insert("OutputPrintProgress", true);
    record.Settings.insert("PrintProgressPeriod", 10.0);
    record.Settings.insert("PrintProgressInPercent", true);
    CutSetting* c00 = addLayer("C00", CutType_Cut, 20.0f, 20.0f);
    QList<Point2> points;
    for (int i = 0; i < 40; ++i)
        points << Point2(float(i), float(i % 2) * 10.0f);
    addPath(c00, points, false);
    const QByteArray timed = program();
    EXPECT_TRUE(timed.contains("M73 P0 ")) << timed.constData();
    EXPECT_GE(timed.count("M73 P"), 5);
    EXPECT_LE(timed.count("M73 P"), 11);

    // No speed, no estimate: no progress lines, and no division by zero.
    c00->Params().speed = 0.0f;
    const QByteArray untimed = program();
    EXPECT_FALSE(untimed.contains("M73")) << untimed.constData();
}

TEST_F(CustomGCodeDriverTest, BlocksDecideTheLaserAnswers)
{
    driver.ApplySettings(&record);
    EXPECT_EQ(driver.GetLaserOutputMask(), 1);
    EXPECT_TRUE(driver.SupportsLaserFire()); // grbl has fire_on and fire_off
    driver.setCustomBlocks({{"alt_tool_on", "M3 S{power}"}, {"fire_off", "M5"}});
    EXPECT_EQ(driver.GetLaserOutputMask(), 2);
    EXPECT_TRUE(record.Settings.value("GCodeBlocks").toObject().contains("alt_tool_on"));
    flavour("linuxcnc");
    record.Settings.remove("GCodeBlocks");
    driver.ApplySettings(&record);
    EXPECT_EQ(driver.GetLaserOutputMask(), 1);
    EXPECT_TRUE(driver.SupportsLaserFire());
    flavour("generic");
    driver.ApplySettings(&record);
    EXPECT_FALSE(driver.SupportsLaserFire());
}

TEST_F(CustomGCodeDriverTest, LinuxCncDoesNotConnectAndSaysWhy)
{
    flavour("linuxcnc");
    ProtocolMessageQueue messages;
    driver.setMsgCallback(&messages);
    driver.ApplySettings(&record);
    EXPECT_FALSE(driver.AllowsComms());
    EXPECT_FALSE(driver.Connect()); // no transport
    driver.LoadConnectionSettings(nullptr);
    EXPECT_EQ(driver.streamThread(), nullptr);
    // Nothing reached a controller: no success is reported.
    EXPECT_FALSE(driver.Stop());
    EXPECT_FALSE(driver.ZeroAllAxes());
    EXPECT_FALSE(driver.Home(0.0f));
}

TEST_F(CustomGCodeDriverTest, SettingsPageHoldsTwentySevenItems)
{
    const QList<ProtocolSettingItem> items = driver.GetSettingsItems();
    ASSERT_EQ(items.size(), 27);
    int shown = 0;
    for (const ProtocolSettingItem& item : items)
        shown += item.section == 255 || item.section == 1;
    EXPECT_EQ(shown, 16);
    EXPECT_EQ(items.at(19).key, "AbortVacOff");
    EXPECT_EQ(items.at(19).enabledBy, QStringList{"HasVacuum"});
    EXPECT_EQ(items.at(24).minimum, 1.0f);
}
