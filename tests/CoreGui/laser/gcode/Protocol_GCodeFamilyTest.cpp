#include "laser/transport/Connection_Serial_Async.h"
#include "laser/gcode/Protocol_CanCam.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_Smoothie.h"
#include "laser/transport/PortSpec.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "device/UserDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
std::unique_ptr<Protocol_GCode_Base> driver(const char* kind)
{
    return std::unique_ptr<Protocol_GCode_Base>(qobject_cast<Protocol_GCode_Base*>(createProtocol(kind)));
}
} // namespace

TEST(GCodeFamily, CommandTextsByFlavour)
{
    struct Row {
        const char* kind;
        const char* home;
        const char* abort;
        const char* pause;
        const char* status;
        const char* laserOff;
        const char* laserOnDynamic; // LaserOnOffCommand(true, true)
        const char* airOn;
    };
    const Row rows[] = {
        {"GRBL", "$H\n", "\x18", "!", "?\n", "M5\n", "M4\n", "M8\n"},
        {"GRBL-LPC", "$H\n", "\x18", "!", "?\n", "M5\n", "M4\n", "M8\n"},
        {"GRBL-M3 (1.1e or earlier)", "$H\n", "\x18", "", "?\n", "M5\n", "M3\n", "M8\n"},
        {"Gerbil-STM", "$H\n", "\x18", "!", "?\n", "M5\n", "M4\n", "M8\n"},
        {"Marlin", "G28\n", "M410\n", "", "M114\n", "M106 S0\n", "", "M8\n"},
        {"LinuxCNC", "G28\n", "", "", "M114\n", "M67 E0 Q0\n", "", "M8\n"},
        {"SnapMaker", "G28\n", "M410\n", "", "M114\n", "M05\n", "", "M106 P0 S255\n"},
        {"Smoothieware", "$X\nG28.2 XY\n", "\x18", "", "G21\n?\n", "M5\n", "M3\n", "M106\n"},
        {"CanCam", "", "", "", "?\n", "M05\n", "M03\n", ""},
    };
    for (const Row& row : rows) {
        const auto d = driver(row.kind);
        ASSERT_TRUE(d) << row.kind;
        EXPECT_EQ(d->HomeCommand(), QByteArray(row.home)) << row.kind;
        EXPECT_EQ(d->AbortCommand(), QByteArray(row.abort)) << row.kind;
        EXPECT_EQ(d->PauseCommand(), QByteArray(row.pause)) << row.kind;
        EXPECT_EQ(d->StatusQueryCommand(), QByteArray(row.status)) << row.kind;
        EXPECT_EQ(d->PositionQueryCommand(), QByteArray(row.status)) << row.kind;
        EXPECT_EQ(d->LaserOnOffCommand(false, true), QByteArray(row.laserOff)) << row.kind;
        EXPECT_EQ(d->LaserOnOffCommand(true, true), QByteArray(row.laserOnDynamic)) << row.kind;
        EXPECT_EQ(d->AirAssistCommand(true), QByteArray(row.airOn)) << row.kind;
    }
    Protocol_GRBL grbl;
    EXPECT_EQ(grbl.LaserOnCommand(50.0f), "M3\nG1 F100 S500\n");
    EXPECT_EQ(grbl.LaserOnOffCommand(true, false), "M3\n");
    Protocol_Smoothie smoothie;
    EXPECT_EQ(smoothie.LaserOnCommand(12.345f), "fire 12.35\n");
    Protocol_Marlin marlin;
    EXPECT_EQ(marlin.LaserOnCommand(50.0f), "M106 S127.5\n");
}

TEST(GCodeFamily, MarlinLaserTextsFollowTheDeviceKeys)
{
    UserDevice record;
    Protocol_Marlin marlin;
    marlin.ApplySettings(&record);
    record.Settings = {{"MarlinToolIndex", 1}, {"MarlinUseM3", true}};
    marlin.LoadDeviceSettings();
    EXPECT_EQ(marlin.LaserOnOffCommand(false, true), "M05 P1\n");
    EXPECT_EQ(marlin.LaserOnCommand(100.0f), "M03 P1 S255\n");
    record.Settings = {{"MarlinToolIndex", 0}};
    marlin.LoadDeviceSettings();
    EXPECT_EQ(marlin.LaserOnOffCommand(false, true), "M106 S0\n");

    Protocol_SnapMaker snap;
    EXPECT_EQ(snap.LaserOnCommand(40.0f), "M03 P40 S102\n");
}

TEST(GCodeFamily, DeviceSettingsKeepDefaultsForMissingOrWronglyTypedKeys)
{
    UserDevice record;
    Protocol_GRBL grbl;
    grbl.ApplySettings(&record);
    record.Settings = {{"S_Scale", "high"}, {"SmoothieClustering", true}, {"GCodeClustering", false}};
    grbl.LoadDeviceSettings();
    EXPECT_FLOAT_EQ(grbl.GetSScale(), 1000.0f);
    record.Settings.insert("S_Scale", 500.0);
    EXPECT_FLOAT_EQ(grbl.GetSScale(), 500.0f);
    EXPECT_EQ(grbl.LaserOnCommand(10.0f), "M3\nG1 F100 S50\n");

    Protocol_Smoothie smoothie;
    smoothie.ApplySettings(&record);
    record.Settings.insert("S_Scale", 1000.0);
    smoothie.LoadDeviceSettings();
    EXPECT_FLOAT_EQ(smoothie.GetSScale(), 1.0f); // Smoothie always scales to 1

    quint16 port = 0;
    EXPECT_TRUE(grbl.GetTCPPort(port));
    EXPECT_EQ(port, 23);
    record.Settings.insert("NetworkPort", 8080);
    EXPECT_TRUE(grbl.GetTCPPort(port));
    EXPECT_EQ(port, 8080);
}

TEST(GCodeFamily, SerialSetUpByFlavour)
{
    UserDevice record;
    record.Settings = {{"BaudRate", 9600}, {"EnableDTR", true}};
    {
        Connection_Serial_Async serial;
        serial.setPortSpec("/nonexistent/port");
        Protocol_Gerbil_STM gerbil;
        gerbil.ApplySettings(&record);
        gerbil.LoadConnectionSettings(&serial);
        EXPECT_EQ(serial.settings().baudRate, 230400); // whatever the record says
        EXPECT_TRUE(serial.settings().allowedIds.isEmpty()) << "a named port is kept";
        serial.ClosePort();
    }
    {
        Connection_Serial_Async serial;
        serial.setPortSpec("/nonexistent/port");
        Protocol_Smoothie smoothie;
        smoothie.ApplySettings(&record);
        smoothie.LoadConnectionSettings(&serial);
        EXPECT_EQ(serial.settings().allowedIds, QList<quint32>{usbIdFilter(0x6015, 0x1D50)});
        EXPECT_TRUE(serial.settings().hardwareFlow);
        serial.ClosePort();
    }
    {
        Connection_Serial_Async serial;
        serial.setPortSpec("/nonexistent/port");
        Protocol_Marlin marlin;
        marlin.ApplySettings(&record);
        marlin.LoadConnectionSettings(&serial);
        EXPECT_EQ(serial.settings().baudRate, 9600);
        EXPECT_TRUE(serial.settings().enableDtr);
        EXPECT_TRUE(serial.settings().textLog);
        serial.ClosePort();
    }
}

TEST(GCodeFamily, CapabilityAnswersDifferByFlavour)
{
    const auto grbl = driver("GRBL");
    const auto m3 = driver("GRBL-M3 (1.1e or earlier)");
    const auto marlin = driver("Marlin");
    const auto smoothie = driver("Smoothieware");
    const auto linuxcnc = driver("LinuxCNC");
    EXPECT_TRUE(grbl->SupportsSettingsFetch() && grbl->IsGrblDialect() && grbl->SupportsJogCommand());
    EXPECT_FALSE(m3->SupportsJogCommand() || m3->SupportsContinuousJog() || m3->IsGrblDialect());
    EXPECT_TRUE(m3->SupportsSettingsFetch());
    EXPECT_FALSE(marlin->SupportsSettingsFetch() || marlin->SupportsG0Overscan());
    EXPECT_TRUE(marlin->HasMachineSettings() && marlin->SupportsToolIndex());
    EXPECT_FALSE(smoothie->SupportsSScale() || smoothie->HasInstantPause() || smoothie->SupportsDTR());
    EXPECT_FALSE(linuxcnc->AllowsComms() || linuxcnc->HasUserOrigin());
    EXPECT_TRUE(grbl->IsGCodeDevice() && grbl->IsTextProtocol());
    EXPECT_TRUE(grbl->IsJogLimitError("error:15 (Jog target exceeds machine travel)"));
    EXPECT_EQ(grbl->GetJobFileExtensions().first(), "gc");
    // Without a connection: no thread, nothing accepted, no progress.
    EXPECT_FALSE(grbl->IsConnected());
    EXPECT_FALSE(grbl->SendCommandLine("G0 X1\n", false));
    EXPECT_FLOAT_EQ(grbl->GetJobProgress(), -1.0f);
    EXPECT_FALSE(grbl->Connect()) << "no transport";
}

// The GRBL family (settings fetch, workpiece-offset check, $J option) is
// wider than the GRBL dialect of the layer options.
TEST(GCodeFamily, TheGrblFamilyIsEveryGrblVariantAndTheCustomGrblDialects)
{
    const std::pair<const char*, bool> kinds[] = {
        {"GRBL", true},         {"GRBL-LPC", true},      {"GRBL-M3 (1.1e or earlier)", true},
        {"Gerbil-STM", true},   {"Tanvik", true},        {"Vexlar 1 A3", true},
        {"Vexlar 1 A4", true},  {"xTool", false},        {"Marlin", false},
        {"Smoothieware", false}, {"Vexlar 2 / Core", false}, {"Cubiio 2", false},
        {"Ruida", false},
    };
    for (const auto& [kind, grblBased] : kinds) {
        std::unique_ptr<Protocol> protocol(createProtocol(QString::fromLatin1(kind)));
        ASSERT_NE(protocol, nullptr) << kind;
        EXPECT_EQ(protocol->IsGrblBased(), grblBased) << kind;
    }
    const std::pair<const char*, bool> flavours[] = {
        {"base", false}, {"grbl", true}, {"grbl_m3", true}, {"grblhal", true}, {"fluidnc", true},
        {"gerbil_stm", false}, {"smoothie", false}, {"marlin", false},
    };
    for (const auto& [flavour, grblBased] : flavours) {
        UserDevice record;
        record.Settings.insert("GCodeFlavor", QString::fromLatin1(flavour));
        std::unique_ptr<Protocol> custom(createProtocol(QStringLiteral("Custom GCode")));
        custom->ApplySettings(&record);
        EXPECT_EQ(custom->IsGrblBased(), grblBased) << flavour;
    }
}
