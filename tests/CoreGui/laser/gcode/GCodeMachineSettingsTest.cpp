#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "laser/gcode/GCodeMachineSettings.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

TEST(GrblMachineSettings, RowTable)
{
    const QList<MachineSettingRow> rows = grblSettingRows();
    ASSERT_EQ(rows.size(), 59);
    EXPECT_EQ(rows.at(1).key, 655360);
    EXPECT_EQ(rows.at(1).choices.at(1).second, "Machine Position");
    EXPECT_EQ(rows.at(21).key, -2);
    EXPECT_EQ(rows.last().title, "A driver current (amps) ($143)");
    EXPECT_EQ(rows.last().maximum, 5.0);
    EXPECT_EQ(rows.at(27).title, "X Step pin invert ($2)");
    EXPECT_EQ(rows.at(27).key, 2 * 65536);
    EXPECT_EQ(marlinSettingRows().size(), 25);
    EXPECT_EQ(marlinSettingRows().at(1).kind, MachineSettingRow::ReadOnlyText);
}

TEST(GrblMachineSettings, ValuesSplitBitSettingsAndWritesJoinThem)
{
    const QMap<int, QVariant> values =
        grblSettingValues({{23, 3.0f}, {10, 1.0f}, {26, 25.9f}, {32, 1.0f}, {110, 5000.0f}, {99, 1.0f}});
    EXPECT_EQ(values.value(23).toInt(), 3);
    EXPECT_TRUE(values.value(23 * 65536).toBool());
    EXPECT_TRUE(values.value(23 * 65536 + 1).toBool());
    EXPECT_FALSE(values.value(23 * 65536 + 2).toBool());
    EXPECT_FALSE(values.value(23 * 65536 + 3).toBool());
    EXPECT_TRUE(values.value(655360).toBool()) << "machine position";
    EXPECT_FALSE(values.value(655361).toBool());
    EXPECT_EQ(values.value(26), QVariant(25));
    EXPECT_EQ(values.value(32), QVariant(true));
    EXPECT_EQ(values.value(110), QVariant(5000.0));
    EXPECT_FALSE(values.contains(99));

    EXPECT_EQ(grblSettingLines({{23, 3}, {23 * 65536 + 2, true}}), (QList<QByteArray>{"$23=7\n"}));
    EXPECT_EQ(grblSettingLines({{100, 80.0}, {22, true}}), (QList<QByteArray>{"$22=1\n", "$100=80.000000\n"}));
    EXPECT_EQ(grblSettingLines({{10, 1}, {655360, false}, {655361, true}}), (QList<QByteArray>{"$10=2\n"}));
}

TEST(MarlinMachineSettings, ListingAndWriteLines)
{
    const QMap<int, QVariant> values = marlinSettingValues("echo:  G21 ; (mm)\n"
                                                           "echo: M92 X80.00 Y80.00 Z400.00 E93.00\n"
                                                           "echo:  M205 B20000.00 S0.00 J0.01\n"
                                                           "echo:  M220 S100\n");
    EXPECT_EQ(values.value(1).toString(), "mm");
    EXPECT_EQ(values.value(256).toDouble(), 80.0);
    EXPECT_EQ(values.value(272).toDouble(), 80.0);
    EXPECT_EQ(values.value(288).toDouble(), 400.0);
    EXPECT_EQ(values.value(336).toDouble(), 20000.0);
    EXPECT_FALSE(values.contains(338));
    EXPECT_EQ(values.size(), 7);
    EXPECT_EQ(marlinSettingValues("echo: M92 X80\n").value(1).toString(), "unknown");

    const auto number = [](float value, QByteArray& out) { out += QByteArray::number(value); };
    EXPECT_EQ(marlinSettingLines({{272, 100.0}, {368, -5.0}}, number),
              (QList<QByteArray>{"M92 Y100\n", "M206 X-5\n", "M500\n"}));
}

TEST(GrblMachineSettings, TravelIsComparedInWholeMillimetres)
{
    EXPECT_FALSE(grblTravelMismatch(399.6f, 300.0f, 400.0f, 300.0f, false));
    EXPECT_TRUE(grblTravelMismatch(398.4f, 300.0f, 400.0f, 300.0f, false));
    EXPECT_TRUE(grblTravelMismatch(400.0f, 300.0f, 400.0f, 300.0f, true));
    EXPECT_FALSE(grblTravelMismatch(300.0f, 400.0f, 400.0f, 300.0f, true));
}

namespace {
class GrblSettingsExchange : public ConnectedDriver<Protocol_GRBL>
{
};

class MarlinSettingsExchange : public ConnectedDriver<Protocol_Marlin>
{
protected:
    MarlinSettingsExchange() : ConnectedDriver(FakeGcodeController::Firmware::Marlin) {}
};
} // namespace

TEST_F(GrblSettingsExchange, ReadsWritesAndChecksTheTravel)
{
    fake.setGrblSetting(130, "398.400");
    fake.setGrblSetting(131, "300.000");
    fake.setGrblSetting(132, "50.000");
    fake.setGrblSetting(23, "3");
    record.Width = 400.0f;
    record.Height = 300.0f;
    record.HomeOnStartup = false;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(waitUntil([&] { return messagesAt(MsgWorkAreaMismatch).contains("Machine size mismatch"); }));
    EXPECT_TRUE(driver->sizeMismatch());

    QMap<int, QVariant> values;
    ASSERT_TRUE(driver->ReadMachineSettings(values));
    EXPECT_FLOAT_EQ(values.value(130).toFloat(), 398.4f);
    EXPECT_TRUE(values.value(23 * 65536 + 1).toBool());

    ASSERT_TRUE(driver->WriteMachineSettings({{22, true}, {23, 3}, {23 * 65536 + 2, true}, {110, 6000.0}}));
    EXPECT_EQ(fake.grblSetting(22), "1");
    EXPECT_EQ(fake.grblSetting(23), "7");
    EXPECT_EQ(fake.grblSetting(110), "6000.000000");
    ASSERT_TRUE(driver->ReadMachineSettings(values));
    EXPECT_EQ(values.value(23).toInt(), 7);

    fake.setReply("$110=7000.000000", {"error:3"});
    EXPECT_FALSE(driver->WriteMachineSettings({{110, 7000.0}, {111, 7000.0}}));
    EXPECT_EQ(fake.count("$111=7000.000000"), 0) << "the first refused line ends the write";
}

TEST_F(MarlinSettingsExchange, ReadsTheListingAndWritesChanges)
{
    QTemporaryDir folder;
    connect(false);
    driver->setSettingsFolder(folder.path());
    ASSERT_TRUE(waitForIdle());
    QMap<int, QVariant> values;
    ASSERT_TRUE(driver->ReadMachineSettings(values));
    EXPECT_EQ(values.value(1).toString(), "mm");
    EXPECT_EQ(values.value(256).toDouble(), 80.0);
    EXPECT_EQ(values.value(305).toDouble(), 3000.0);
    EXPECT_FALSE(driver->streamThread()->capturing());
    QFile saved(folder.filePath("Marlin_M503_name.gcode"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("echo: M92 X80.00 Y80.00 Z400.00 E93.00\n"));

    fake.clearRecord();
    ASSERT_TRUE(driver->WriteMachineSettings({{272, 100.0}, {368, -5.0}}));
    EXPECT_EQ(fake.lines(), (QList<QByteArray>{"M92 Y100", "M206 X-5", "M500"}));

    fake.clearRecord();
    fake.setReply("M92 Y90", {"error:Unknown command"});
    EXPECT_FALSE(driver->WriteMachineSettings({{272, 90.0}}));
    EXPECT_EQ(fake.count("M500"), 0) << "a refused change is not stored";
}

TEST(GrblMachineSettings, ValuesBeyondWholeNumbersClamp)
{
    // A controller (or a damaged reply) may report anything; the whole-number
    // and bit settings must not convert out of range.
    const QMap<int, QVariant> values = grblSettingValues(
        {{0, 1e10f}, {2, -1e20f}, {1, std::numeric_limits<float>::infinity()}, {26, std::nanf("")}});
    EXPECT_EQ(values.value(0).toInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(values.value(2).toInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(values.value(1).toInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(values.value(26).toInt(), 0);
}
