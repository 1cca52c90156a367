#include "DeviceSettingsFixture.h"

#include "CoreGui/laser/framework/ConnectedDriverFixture.h"

#include "devicesettings/SimulationSettingsTab.h"

#include "laser/gcode/Protocol_GRBL.h"

#include <QDoubleSpinBox>
#include <QPushButton>

#include <gtest/gtest.h>

// "Additional Settings": the motion model that the time estimate simulates,
// as the gantry dialog loads, reads from the controller and stores it.

namespace {

class SimulationSettingsTabTest : public DeviceSettingsFixture
{
protected:
    double box(const char* name) const { return child<QDoubleSpinBox>(name)->value(); }
};

} // namespace

TEST_F(SimulationSettingsTabTest, AGantryRecordWithoutSimKeysShowsAndStoresTheDefaults)
{
    makeDevice(QStringLiteral("Ruida"), 2);
    device->Info = QStringLiteral("192.168.1.10");
    fakeDriver(QStringLiteral("Ruida"));
    open();
    const std::pair<const char*, double> shownDefaults[] = {
        {"sbMaxSpeedX", 500.0}, {"sbMaxSpeedY", 400.0},     {"sbAccelX", 3000.0},        {"sbAccelY", 3000.0},
        {"sbScanAccelX", 3000.0}, {"sbScanAccelY", 3000.0}, {"sbRapidSpeed", 400.0},     {"sbCornerTolerance", 0.01},
        {"sbCornerSpeed", 1.0},  {"sbCutSpeedScale", 100.0}, {"sbGlobalSpeedScale", 100.0},
    };
    for (const auto& [name, value] : shownDefaults)
        EXPECT_DOUBLE_EQ(box(name), value) << name;
    EXPECT_EQ(child<QDoubleSpinBox>("sbCornerTolerance")->textFromValue(0.01), "0.010");
    EXPECT_TRUE(shown("pbReadSimParams")) << "a Ruida reads its motion settings";
    press(QDialogButtonBox::Ok);
    const QJsonObject settings = roundTrip().Settings;
    int simKeys = 0;
    for (const QString& key : settings.keys())
        simKeys += key.startsWith("Sim_");
    EXPECT_EQ(simKeys, 13);
    EXPECT_EQ(settings.value("Sim_FastWhiteScan"), QJsonValue(false)) << "a DSP controller has no white skip";
    EXPECT_EQ(settings.value("Sim_FastWhiteScanSpeed").toDouble(), 400.0);
    EXPECT_EQ(settings.value("Sim_CornerTolerance").toDouble(), double(0.01f)) << "through a 32-bit float";
}

TEST_F(SimulationSettingsTabTest, StoredValuesAreKeptAndRoundedAsTheBoxesShowThem)
{
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    device->Settings.insert(QStringLiteral("Sim_MaxAccelX"), 200000.0);
    device->Settings.insert(QStringLiteral("Sim_MaxSpeedX"), 166.66667);
    device->Settings.insert(QStringLiteral("Sim_GlobalFactor"), 0.8);
    device->Settings.insert(QStringLiteral("SkipWhiteFlag"), true);
    device->Settings.insert(QStringLiteral("SkipWhiteSpeed"), 250.0);
    designUnits().setMode(3);
    open();
    EXPECT_EQ(box("sbAccelX"), 200000.0) << "beyond the box's range, kept";
    EXPECT_DOUBLE_EQ(box("sbMaxSpeedX"), 166.7);
    EXPECT_DOUBLE_EQ(box("sbGlobalSpeedScale"), 80.0);
    EXPECT_EQ(child<QDoubleSpinBox>("sbMaxSpeedX")->suffix(), "") << "no unit conversion on this tab";
    child<QDoubleSpinBox>("sbCutSpeedScale")->setValue(5.0);
    press(QDialogButtonBox::Ok);
    const QJsonObject settings = roundTrip().Settings;
    EXPECT_EQ(settings.value("Sim_MaxAccelX").toDouble(), 200000.0);
    EXPECT_EQ(settings.value("Sim_MaxSpeedX").toDouble(), double(166.7f));
    EXPECT_EQ(settings.value("Sim_SpeedFactor").toDouble(), double(0.05f));
    EXPECT_EQ(settings.value("Sim_FastWhiteScan"), QJsonValue(true)) << "the white skip of the G-code page";
    EXPECT_NEAR(settings.value("Sim_FastWhiteScanSpeed").toDouble(), 250.0, 0.05) << "as the white-skip box shows it";
}

TEST_F(SimulationSettingsTabTest, TheGalvoSaveLeavesTheWhiteScanKeys)
{
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    open();
    SimulationSettingsTab tab(child("tpSimulation"));
    QJsonObject settings{{"Sim_FastWhiteScan", true}, {"Sim_FastWhiteScanSpeed", 77.0}};
    tab.load({}, driver.get(), true);
    EXPECT_EQ(box("sbMaxSpeedX"), 7000.0);
    EXPECT_EQ(box("sbAccelX"), 1500000.0) << "the galvo default, beyond the gantry form's range, kept";
    tab.saveGalvo(settings);
    EXPECT_EQ(settings.size(), 13);
    EXPECT_EQ(settings.value("Sim_FastWhiteScanSpeed").toDouble(), 77.0);
    EXPECT_EQ(settings.value("Sim_RapidSpeed").toDouble(), 7000.0);
}

TEST_F(SimulationSettingsTabTest, DriversThatCannotReadHaveNoReadButton)
{
    for (const char* kind : {"Marlin"}) {
        makeDevice(kind);
        realDriver(kind);
        open();
        EXPECT_FALSE(shown("pbReadSimParams")) << kind;
        dialog.reset();
    }
    makeDevice(QStringLiteral("TopWisdom"), 2);
    device->Info = QStringLiteral("10.0.0.2");
    fakeDriver(QStringLiteral("TopWisdom"));
    open();
    EXPECT_FALSE(shown("pbReadSimParams"));
}

// GRBL on the fake controller: its rates ($110, $111, mm/min) give the speeds.
TEST_F(SimulationSettingsTabTest, ReadFromControllerTakesTheGrblRates)
{
    FakeGcodeController fake(FakeGcodeController::Firmware::Grbl);
    ASSERT_TRUE(fake.start());
    fake.setGrblSetting(110, "6000.000");
    fake.setGrblSetting(111, "4800.000");
    fake.setGrblSetting(120, "1200.000"); // the accelerations, which the read needs too
    fake.setGrblSetting(121, "900.000");
    makeDevice(QStringLiteral("GRBL"));
    device->PositionTimerEnable = false;
    Connection_Serial_Async serial;
    ProtocolMessageQueue messages;
    ToolState tools;
    auto grbl = std::make_unique<Protocol_GRBL>();
    aimAtFake(*grbl, *device, serial, fake, messages, tools);
    ASSERT_TRUE(grbl->Connect());
    ASSERT_TRUE(waitUntil([&] { return grbl->IsIdle(); }, 5000));
    open(grbl.get());
    ASSERT_TRUE(shown("pbReadSimParams"));
    clickOn("pbReadSimParams");
    EXPECT_DOUBLE_EQ(box("sbMaxSpeedX"), 100.0);
    EXPECT_DOUBLE_EQ(box("sbMaxSpeedY"), 80.0);
    EXPECT_DOUBLE_EQ(box("sbRapidSpeed"), 90.0);
    EXPECT_DOUBLE_EQ(box("sbAccelX"), 1200.0);
    EXPECT_DOUBLE_EQ(box("sbScanAccelY"), 900.0);
    dialog.reset();
    grbl.reset();
    serial.ClosePort();
}
