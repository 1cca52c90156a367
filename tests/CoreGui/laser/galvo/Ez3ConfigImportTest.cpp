#include "CoreGui/laser/galvo/ConfigImportRun.h"
#include "laser/galvo/Ez3ConfigImport.h"

#include "MessageCapture.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include <limits>

namespace {

struct Ez3Import : ::testing::Test {
    QTemporaryDir dir;
    QString markCfg = dir.filePath(QStringLiteral("EZCad3/PARAM/MarkCfg0"));
    QString motorsIni = dir.filePath(QStringLiteral("EZCad3/PARAM/Motors.ini"));

    ConfigImportRun run(const QByteArray& lines, const DeviceEntry& device = {})
    {
        writeTestFile(markCfg, "[CFG]\r\n" + lines);
        Ez3ConfigImport import(markCfg);
        return runConfigImport(import, device);
    }

    // A Motors.ini import as the wizard makes it: no MarkCfg.
    struct Motors {
        bool read = false;
        QString summary;
        DeviceEntry device;
    };
    Motors motors(const QByteArray& ini, const DeviceEntry& device = {})
    {
        writeTestFile(motorsIni, ini);
        Ez3ConfigImport import{QString()};
        import.motorsIniPath = motorsIni;
        Motors result;
        result.device = device;
        result.read = import.loadMotorsIni();
        if (result.read) {
            result.summary = import.summaryHtml();
            import.applyToDevice(result.device);
        }
        return result;
    }
};

QString green(const char* name)
{
    return QStringLiteral("<span style='color:green;'><b>%1</b></span>").arg(QString::fromLatin1(name));
}

TEST(Ez3ConfigTables, TheKeyTableAndTheSummaryOrder)
{
    const QMap<QString, GalvoConfigMapping> mapping = ezcad3ConfigMapping();
    EXPECT_EQ(mapping.size(), 91);
    const QStringList& order = ez3SummaryOrder();
    EXPECT_EQ(order.size(), 81);
    EXPECT_EQ(QSet<QString>(order.begin(), order.end()).size(), 81) << "no key twice";
    EXPECT_EQ(order.first(), "INT1");
    EXPECT_EQ(order.last(), "STR1");
    for (const QString& key : order)
        EXPECT_TRUE(mapping.contains(key)) << key.toStdString();
    EXPECT_EQ(keysAfterOrder(mapping, order),
              (QStringList{"Default_End_TC", "Default_JumpSpeed", "Default_LaserOff_TC", "Default_LaserOn_TC",
                           "Default_MaxJumpDelay", "Default_MaxJumpDistance", "Default_MinJumpDelay",
                           "Default_Polygon_TC", "INT35", "INT65"}));
    // The laser kind comes before every row that reads its flags.
    for (const char* reader : {"INT7", "INT10", "INT11", "INT20", "INT169", "DOUBLE86", "DOUBLE87"})
        EXPECT_LT(order.indexOf("INT6"), order.indexOf(reader)) << reader;
    expectMappingRows(
        mapping,
        {
            {"INT11", "Laser_TickleFreq", GalvoValueKind::Integer, "kHz", "Tickle Frequency"},
            {"INT72", "CmdList_Size", GalvoValueKind::Integer, "", "Number of commands that can be sent at once"},
            {"INT183", "RedLightAlways", GalvoValueKind::Bool, "", "Red Dot Always On"},
            {"DOUBLE3", "FieldAngle", GalvoValueKind::Float, QStringLiteral("\u00B0"), "Field Angle"},
            {"DOUBLE63", "PositionTolerance", GalvoValueKind::Float, "", "Position Tolearnce"},
            {"STR1", "CorrectionFile", GalvoValueKind::Text, "", "Correction File"},
            {"Default_MaxJumpDistance", "Default_MaxJumpDistance", GalvoValueKind::Integer, "mm", "Max Jump Distance"},
        });
}

TEST_F(Ez3Import, TheLaserKindAndFibreSourceDecideTheRowsAndWhetherTheImportIsAccepted)
{
    const QByteArray co2Rows = "INT7=1\r\nINT10=2\r\nINT11=5000\r\nINT169=1\r\nDOUBLE86=10\r\nDOUBLE87=5\r\n";
    const QStringList co2Labels{"Enable Tickle", "Tickle Pulse", "Tickle Frequency", "Enable CO2 FPK",
                                "FPK Start Power", "FPK Increment Power"};
    const QString invalid = "<span style='color:red;'>Invalid Laser Type</span>";
    const QString noType = "No valid laser type found.<br/>";
    struct Case {
        const char* what;
        QByteArray lines;
        QString typeText; // empty: no row
        QString fiberText;
        bool co2Rows;
        QString error;
    };
    const Case cases[] = {
        {"CO2", "INT6=0\r\nINT20=16\r\n", green("CO2"), "", true, ""},
        {"UV/YAG", "INT6=1\r\nINT20=16\r\n", green("UV/YAG"), "", false, ""},
        {"UV", "INT6=6\r\nINT20=2\r\n", green("UV"), "", false, ""},
        {"fibre, the last source", "INT6=2\r\nINT20=22\r\n", green("Fiber"),
         "<span style='color:blue;'><b>MaxP_MFPT(TypeD)</b></span>", false, ""},
        {"an unsupported source", "INT6=2\r\nINT20=16\r\n", green("Fiber"),
         "<span style='color:red;'>BRIMO Laser (Unsupported)</span>", false,
         "Laser type BRIMO Laser is not currently supported.<br/>"},
        {"a source beyond the table", "INT6=2\r\nINT20=23\r\n", green("Fiber"), invalid, false, noType},
        {"SPI", "INT6=3\r\n", invalid, "", false, noType},
        {"QCW", "INT6=4\r\n", invalid, "", false, noType},
        {"None", "INT6=5\r\n", invalid, "", false, noType},
        {"a kind beyond the table", "INT6=9\r\n", invalid, "", false, noType},
        {"no laser kind", "INT20=2\r\n", "", "<span style='color:blue;'><b>RAYCUS</b></span>", false, ""},
    };
    for (const Case& c : cases) {
        DeviceEntry before;
        before.settings = QJsonObject{{"motor0_Enable", true}};
        const ConfigImportRun result = run(c.lines + co2Rows, before);
        const QString& summary = result.summary;
        EXPECT_EQ(summary.contains(summaryRow("Laser Type", c.typeText)), !c.typeText.isEmpty())
            << c.what << "\n" << summary.toStdString();
        EXPECT_EQ(summary.contains("Laser Type"), !c.typeText.isEmpty()) << c.what;
        EXPECT_EQ(summary.contains("Fiber Source Type"), !c.fiberText.isEmpty()) << c.what;
        if (!c.fiberText.isEmpty()) {
            EXPECT_TRUE(summary.contains(summaryRow("Fiber Source Type", c.fiberText))) << c.what;
        }
        for (const QString& label : co2Labels)
            EXPECT_EQ(summary.contains("<b>" + label + "</b>"), c.co2Rows) << c.what << ": " << label.toStdString();
        EXPECT_EQ(result.errors, c.error) << c.what;
        const QJsonObject& s = result.device.settings;
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(summary.startsWith("<p style='color:red; font-size:1.5em'><b>" + c.error + "</b></p>\n"))
                << c.what;
            EXPECT_EQ(s, before.settings) << c.what << ": nothing written";
            continue;
        }
        EXPECT_EQ(s.value("motor0_Enable"), QJsonValue(true)) << c.what << ": what was collected stays";
        EXPECT_EQ(s.value("Laser_TickleFreq"), QJsonValue(5)) << c.what << ": hidden rows are still written";
    }
    EXPECT_EQ(run("INT6=2\r\nINT20=22\r\n").device.settings.value("Laser_FiberType"), QJsonValue(22));
    EXPECT_EQ(run("INT6=6\r\n").device.settings.value("Laser_Type"), QJsonValue(6));
}

TEST_F(Ez3Import, ValuesAreShownAndWrittenAsTheProgramReadsThem)
{
    struct Case {
        const char* what;
        QByteArray lines;
        QStringList rows;      // summary rows
        QJsonObject written;   // among the settings
        QStringList absent;    // settings keys
    };
    const Case cases[] = {
        {"signal levels", "INT33=1\r\nINT49=1\r\nINT53=0\r\n",
         {summaryRow("Red Dot High/Low", "Low"), summaryRow("Door Protect High/Low", "High"),
          summaryRow("Ready Light High/Low", "High")},
         {{"RedLightBitHigh", false}, {"DoorProtectBitHigh", true}, {"ReadyBitHigh", true}},
         {}},
        {"negate and scale", "DOUBLE102=0\r\nDOUBLE103=1\r\nDOUBLE94=100\r\n",
         {summaryRow("Galvo 1 Negate", "Yes"), summaryRow("Galvo 2 Negate", "No"),
          summaryRow("Galvo 1 Scale", "100", "%")},
         {{"Galvo_1_Sign", -1.0}, {"Galvo_2_Sign", 1.0}, {"Galvo_1_Scale", 100.0}},
         {}},
        {"galvo 1 is X when 1", "INT1=1\r\n", {summaryRow("Galvo 1 is X", "Yes")}, {{"Galvo_1_is_X", true}}, {}},
        {"galvo 1 is not X when 0", "INT1=0\r\n", {summaryRow("Galvo 1 is X", "No")}, {{"Galvo_1_is_X", false}}, {}},
        {"galvo 1 is not X when 2", "INT1=2\r\n", {}, {{"Galvo_1_is_X", false}}, {}},
        {"kilohertz and milliseconds", "INT6=0\r\nINT11=2600\r\nINT27=5\r\nINT65=0.25\r\nDOUBLE10=30000\r\n",
         {summaryRow("Tickle Frequency", "3", "kHz"), summaryRow("Open MO Delay", "5000", "ms"),
          summaryRow("Max Freq", "30", "kHz")},
         {{"Laser_TickleFreq", 3}, {"Laser_OpenMODelay", 5000}, {"Laser_ChangePulseWidthDelay", 250},
          {"Laser_MaxFreq", 30.0}},
         {}},
        {"the field size", "DOUBLE0=110\r\n", {summaryRow("Field Size", "110", "mm")}, {}, {"UserDeviceDef.Size"}},
        {"the correction file is not carried over", "INT4=1\r\nSTR1=C:\\EZCad3\\lens.cor\r\n",
         {summaryRow("Use COR File", "Yes")},
         {{"EnableCorFile", true}},
         {"CorrectionFile"}},
        {"ports", "INT32=-1\r\nINT36=3\r\n",
         {summaryRow("Red Light Port", "None"), summaryRow("Start Marking Port", "3")},
         {{"RedLightPortBit", -1}, {"StartMarkPortBit", 3}}, {}},
        {"the pen defaults of the same file",
         "INT6=2\r\n[Default]\r\nSTARTTC=150\r\nJUMPSPEED=2500\r\nm_dJumpLengthLimit=8\r\n",
         {summaryRow("Laser On Delay uS", "150", "uS"), summaryRow("Jump Speed", "2500", "mm/sec")},
         {{"Default_LaserOn_TC", 150}, {"Default_LaserOff_TC", 100}, {"Default_End_TC", 100},
          {"Default_Polygon_TC", 100}, {"Default_JumpSpeed", 2500.0}, {"Default_MinJumpDelay", 100},
          {"Default_MaxJumpDelay", 200}, {"Default_MaxJumpDistance", 8}},
         {}},
    };
    for (const Case& c : cases) {
        DeviceEntry device;
        device.width = device.height = 1.0f;
        const ConfigImportRun result = run(c.lines, device);
        EXPECT_TRUE(result.summary.startsWith("<h4>EZCad Config Summary:</h4>")) << c.what;
        for (const QString& row : c.rows)
            EXPECT_TRUE(result.summary.contains(row)) << c.what << ": " << row.toStdString() << "\n"
                                                      << result.summary.toStdString();
        const QJsonObject& s = result.device.settings;
        for (auto it = c.written.constBegin(); it != c.written.constEnd(); ++it)
            EXPECT_EQ(s.value(it.key()), it.value()) << c.what << ": " << it.key().toStdString();
        for (const QString& key : c.absent)
            EXPECT_FALSE(s.contains(key)) << c.what << ": " << key.toStdString();
        EXPECT_FALSE(result.summary.contains("Correction File")) << c.what;
        EXPECT_FALSE(result.summary.contains("Motor Configuration")) << c.what;
    }
    const ConfigImportRun sized = run("DOUBLE0=110\r\n");
    EXPECT_EQ(sized.device.width, 110.0f);
    EXPECT_EQ(sized.device.height, 110.0f);
    EXPECT_FALSE(run("INT6=2\r\n").summary.contains("Delay uS")) << "no \"Default\" section, no pen defaults";
}

TEST_F(Ez3Import, TheMarkCfgIsReadAsEZCad3WritesIt)
{
    for (const QByteArray& refused : {QByteArray("  [CFG]\r\nINT6=0\r\n"), QByteArray("[cfg]\r\nINT6=0\r\n")}) {
        writeTestFile(markCfg, refused);
        MessageCapture log;
        Ez3ConfigImport import(markCfg);
        EXPECT_FALSE(import.load()) << refused.constData();
        EXPECT_EQ(log.messages(), QStringList{"Invalid EZCad Config!"}) << refused.constData();
    }
    writeTestFile(markCfg, "[CFG]\r\nINT6=0\r\nSTR1=C:\\lens.cor\r\nSTR2=text\r\n[MORE]\r\nINT6=2\r\n");
    Ez3ConfigImport import(markCfg);
    ASSERT_TRUE(import.load());
    EXPECT_EQ(import.penDefaultsPath, markCfg);
    EXPECT_EQ(import.values.value("INT6"), QVariant(2.0f)) << "the later section's value wins";
    EXPECT_EQ(import.values.value("STR1"), QVariant(QStringLiteral("C:\\lens.cor")));
    EXPECT_FALSE(import.values.contains("STR2")) << "STR1 is the only text kept";
}

TEST_F(Ez3Import, MotorsIniGivesTheMotorLinesAndKeys)
{
    const Motors rotary = motors("[PARAM]\r\nm_bMotorUseInterSoftInvert=1\r\nm_dFocusPos=-12.5\r\n"
                                 "[MOTOR3]\r\nm_bEnable=1\r\nm_dDistPerRound=360\r\nm_dPulsePerRound=3600\r\n"
                                 "m_dMinVel=10\r\nm_dMaxVel=100\r\nm_dAcceleration=450\r\nm_bHomeLowValid=1\r\n"
                                 "[MOTOR4]\r\nm_bEnable=1\r\nm_dDistPerRound=0\r\nm_bInvert=1\r\nm_bEnableLimit=1\r\n"
                                 "[MOTOR5]\r\nm_bEnable=2\r\nm_dAcceleration=0\r\n[MOTOR1]\r\nm_bEnable=0.5\r\n");
    ASSERT_TRUE(rotary.read);
    EXPECT_TRUE(rotary.summary.startsWith("<h4>Motor Configuration (Motors.ini):</h4><ul>"))
        << "no MarkCfg, no MarkCfg head: " << rotary.summary.toStdString();
    EXPECT_TRUE(rotary.summary.contains("<li><b>MOTOR3 (A (Rotary))</b>: 10.0 steps/unit, speed 100-1000 steps/s, "
                                        "accel 200 ms</li>\n"))
        << rotary.summary.toStdString();
    EXPECT_TRUE(rotary.summary.contains("<li><b>MOTOR4 (Spare 1)</b>: 0.0 steps/unit, speed 0-0 steps/s, accel "
                                        "1000 ms, has limits, inverted</li>\n"));
    EXPECT_TRUE(rotary.summary.contains("<li><b>MOTOR5 (Spare 2)</b>: 1280.0 steps/unit, speed 0-128000 steps/s, "
                                        "accel 0 ms</li>\n"))
        << "no acceleration: 0 ms";
    EXPECT_TRUE(rotary.summary.contains("<li><b>MOTOR1 (Bed Y)</b>: <i>disabled</i></li>\n")) << "0.5 is no flag";
    EXPECT_TRUE(rotary.summary.endsWith("</ul>\n"));

    const QJsonObject& s = rotary.device.settings;
    EXPECT_EQ(s.value("motor3_Enable"), QJsonValue(true));
    EXPECT_EQ(s.value("motor3_DistPerRound"), QJsonValue(360.0));
    EXPECT_EQ(s.value("motor3_HomeLowValid"), QJsonValue(true));
    EXPECT_EQ(s.value("motor1_Enable"), QJsonValue(false));
    EXPECT_EQ(s.value("motor5_Enable"), QJsonValue(true)) << "2 is a flag";
    EXPECT_EQ(s.value("FocusPos"), QJsonValue(12.5));
    EXPECT_EQ(s.value("useInterSoftInvert"), QJsonValue(true));
    const QJsonObject deviceWide{{"hasMotorConfig", true}, {"motorCount", 6}, {"rotaryWireAxis", 4},
                                 {"external0_WireAxis", 4}, {"external1_WireAxis", 2}};
    for (auto it = deviceWide.constBegin(); it != deviceWide.constEnd(); ++it)
        EXPECT_EQ(s.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(s.size(), 6 * 23 + 7);
}

TEST_F(Ez3Import, MotorsIniFallsBackToTheCreationValues)
{
    // A section with the flag alone takes the creation values for the rest.
    const QJsonObject alone = motors("[MOTOR2]\r\nm_bEnable=1\r\nm_dMaxVel=fast\r\n").device.settings;
    const QJsonObject created{{"motor2_Enable", true},         {"motor2_DistPerRound", 10.0},
                              {"motor2_PulsePerRound", 12800.0}, {"motor2_MinVel", 0.0},
                              {"motor2_MaxVel", 100.0},        {"motor2_Acceleration", 100.0},
                              {"motor2_Deceleration", 100.0},  {"motor2_HomingFindVel", 100.0},
                              {"motor2_HomingLeaveVel", 1.0},  {"motor2_HomePos", 0.0},
                              {"motor2_Invert", false},        {"motor2_EnableAccurateHome", false}};
    for (auto it = created.constBegin(); it != created.constEnd(); ++it)
        EXPECT_EQ(alone.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(alone.value("FocusPos"), QJsonValue(0.0));

    const Motors empty = motors("");
    ASSERT_TRUE(empty.read);
    EXPECT_EQ(empty.summary.count("<i>disabled</i>"), 6);
    for (int index = 0; index < 6; ++index) {
        EXPECT_TRUE(empty.summary.contains(
            QStringLiteral("<li><b>MOTOR%1 (%2)</b>: <i>disabled</i></li>").arg(index).arg(ez3MotorNames().at(index))));
    }
    EXPECT_EQ(empty.device.settings.size(), 6 * 23 + 7) << "every motor key";
    EXPECT_EQ(empty.device.settings.value("motorCount"), QJsonValue(6));
    EXPECT_EQ(motors("[MOTOR7]\r\nm_bEnable=1\r\n").device.settings.value("motorCount"), QJsonValue(6));

    Ez3ConfigImport unreadable{QString()};
    unreadable.motorsIniPath = dir.filePath("nothing/Motors.ini");
    EXPECT_FALSE(unreadable.loadMotorsIni());
    EXPECT_FALSE(unreadable.hasMotorConfig);
}

TEST_F(Ez3Import, HugeMotorNumbersSaturate)
{
    const int most = std::numeric_limits<qint32>::max();
    const Motors huge = motors("[MOTOR0]\r\nm_bEnable=1\r\nm_dAcceleration=1e-30\r\n"
                               "[MOTOR1]\r\nm_bEnable=1\r\nm_dPulsePerRound=1e300\r\nm_dDistPerRound=1e-300\r\n"
                               "m_dMinVel=-5\r\nm_dMaxVel=1e300\r\nm_dDeceleration=1e300\r\n");
    EXPECT_TRUE(huge.summary.contains(QStringLiteral("<li><b>MOTOR0 (Bed X)</b>: 1280.0 steps/unit, speed 0-128000 "
                                                     "steps/s, accel %1 ms</li>")
                                          .arg(most)))
        << huge.summary.toStdString();
    EXPECT_TRUE(huge.summary.contains(QStringLiteral("speed %1-%2 steps/s, accel %2 ms")
                                          .arg(std::numeric_limits<qint32>::min())
                                          .arg(most)))
        << huge.summary.toStdString();
    // The settings keep 32-bit floats, the largest one for a number beyond them.
    const float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(huge.device.settings.value("motor1_Deceleration"), QJsonValue(double(largest)));
    EXPECT_EQ(huge.device.settings.value("motor0_Acceleration"), QJsonValue(double(1e-30f)));
}

TEST_F(Ez3Import, AMarkCfgAfterMotorsIniKeepsTheMotorKeys)
{
    const Motors first = motors("[MOTOR3]\r\nm_bEnable=1\r\n");
    const ConfigImportRun then = run("INT6=2\r\nINT20=2\r\nDOUBLE0=110\r\n", first.device);
    const QJsonObject& s = then.device.settings;
    EXPECT_EQ(s.value("motor3_Enable"), QJsonValue(true));
    EXPECT_EQ(s.value("motorCount"), QJsonValue(6));
    EXPECT_EQ(s.value("Laser_Type"), QJsonValue(2));
    EXPECT_FALSE(then.summary.contains("Motor Configuration")) << "the MarkCfg record holds no motors";
}

} // namespace
