#include "CoreGui/laser/galvo/ConfigImportRun.h"
#include "laser/galvo/PymCadConfigImport.h"

#include "MessageCapture.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

namespace {

struct PymCadImport : ::testing::Test {
    QTemporaryDir dir;
    QString config = dir.filePath(QStringLiteral("KqwCAD/config/KqwCAD.cfg"));

    PymCadConfigImport importer(const QByteArray& cfg)
    {
        writeTestFile(config, cfg);
        return PymCadConfigImport(config);
    }
    ConfigImportRun run(const QByteArray& lines)
    {
        PymCadConfigImport import = importer("[default]\r\n" + lines);
        return runConfigImport(import);
    }
};

TEST(PymCadConfigTables, TheKeyTableAndTheSummaryOrder)
{
    const QMap<QString, GalvoConfigMapping> mapping = pymCadConfigMapping();
    EXPECT_EQ(mapping.size(), 57);
    const QStringList& order = pymCadSummaryOrder();
    EXPECT_EQ(order.size(), 44);
    EXPECT_EQ(QSet<QString>(order.begin(), order.end()).size(), 44) << "no key twice";
    for (const QString& key : order)
        EXPECT_EQ(mapping.contains(key), key != "COR_FILENAME") << key.toStdString();
    EXPECT_EQ(keysAfterOrder(mapping, order),
              (QStringList{"ADV_JUMPMAXDELAY_000", "ADV_JUMPMAXDISTANCE_000", "ADV_JUMPMINDELAY_000",
                           "ADV_JUMPSPEED_000", "CORFILE", "CORNERDEPLAY_000", "ENABLECORFILE", "ENDDEPLAY_000",
                           "FIBERTYPE", "MARKOUTPORT", "OPC_SPISIMMERCUR", "OPENDEPLAY_000", "SHUTDEPLAY_000",
                           "m_nMarkFinishOutportLowValid"}));
    expectMappingRows(
        mapping,
        {
            {"LEN_ROTATEANGLE", "FieldAngle", GalvoValueKind::Float, QStringLiteral("\u00B0"), "Field Angle"},
            {"STARTMARKPORT", "StartMarkPortBit", GalvoValueKind::Float, "", "Start Marking Port"},
            {"m_nLaserReadyOutport", "ReadyPortBit", GalvoValueKind::Integer, "", "Ready Light Port"},
            {"MKENDOUTPORTLOWVAL", "BusyBitHigh", GalvoValueKind::Bool, "", "Laser Busy Light High/Low"},
            {"OPC_MoDelay", "Laser_OpenMODelay", GalvoValueKind::Float, "ms", "Open MO Delay"},
            {"ADV_JUMPSPEED_000", "Default_JumpSpeed", GalvoValueKind::Float, "mm/sec", "Jump Speed"},
            {"ADV_JUMPMAXDISTANCE_000", "Default_MaxJumpDistance", GalvoValueKind::Integer, "mm", "Max Jump Distance"},
            {"CORFILE", "CorrectionFile", GalvoValueKind::Text, "", "Correction File"},
        });
}

TEST_F(PymCadImport, TheLaserTypeSetsTheKindAndTheFibreSourceButNeverRefuses)
{
    const QByteArray co2Rows = "ENPWMTICK=1\r\nOPC_PWMTICKPERIOD=5000\r\nOPC_PWMTICKPULSEWIDTH=2\r\nOPC_ENCO2FPK=1\r\n"
                               "OPC_CO2FPKSTARTPOWER=10\r\nOPC_CO2FPKINCPOWER=5\r\n";
    const QStringList co2Labels{"Enable Tickle", "Tickle Frequency", "Tickle Pulse", "Enable CO2 FPK",
                                "FPK Start Power", "FPK Increment Power"};
    struct Case {
        const char* laserType;
        const char* shown; // the green name
        bool mopaRow;
        bool co2Rows;
        int laserTypeWritten, fiberTypeWritten;
    };
    const Case cases[] = {
        {"3", "Fiber", true, false, 1, 1},  {"1", "Fiber", false, false, 1, 0}, {"7", "Fiber", false, false, 1, 0},
        {"-1", "Fiber", false, false, 1, 0}, {"2", "Fiber", false, false, 1, 0}, {"4", "UV", false, false, 2, 7},
        {"5", "Fiber", false, false, 3, 0}, {"0", "CO2", false, true, 0, 7},
    };
    for (const Case& c : cases) {
        const ConfigImportRun result =
            run(QByteArray("LASERTYPE=") + c.laserType + "\r\nFIBERTYPE=7\r\n" + co2Rows);
        const std::string what = std::string("LASERTYPE ") + c.laserType;
        EXPECT_TRUE(result.summary.contains(
            summaryRow("Laser Type", QStringLiteral("<span style='color:green;'><b>%1</b></span>").arg(c.shown))))
            << what << "\n" << result.summary.toStdString();
        EXPECT_EQ(result.summary.contains(summaryRow("Fiber Source Type", "MOPA")), c.mopaRow) << what;
        EXPECT_EQ(result.summary.contains("Fiber Source Type"), c.mopaRow) << what;
        for (const QString& label : co2Labels)
            EXPECT_EQ(result.summary.contains("<b>" + label + "</b>"), c.co2Rows)
                << what << ": " << label.toStdString();
        EXPECT_TRUE(result.errors.isEmpty()) << what;
        EXPECT_FALSE(result.summary.contains("color:red")) << what;
        const QJsonObject& s = result.device.settings;
        EXPECT_EQ(s.value("Laser_Type"), QJsonValue(c.laserTypeWritten)) << what;
        EXPECT_EQ(s.value("Laser_FiberType"), QJsonValue(c.fiberTypeWritten)) << what;
    }
}

TEST_F(PymCadImport, AGalvoOneThatIsNotXExchangesTheGalvoFactors)
{
    const QByteArray galvos = "LEN_XINVERT=1\r\nLEN_YINVERT=0\r\nLEN_SCALEX=101\r\nLEN_SCALEY=99\r\n"
                              "LEN_BUCKETX=1.1\r\nLEN_BUCKETY=1.2\r\nLEN_PRRLX=0.9\r\nLEN_PRRLY=0.8\r\n"
                              "LEN_TRAPEX=1.3\r\nLEN_TRAPEY=1.4\r\n";
    // Galvo 1's and galvo 2's five factors as written.
    auto factors = [](const QJsonObject& s, int galvo) {
        QList<float> values;
        for (const char* name : {"Sign", "Scale", "Bulge", "Skew", "Trapezoid"})
            values << float(s.value(QStringLiteral("Galvo_%1_%2").arg(galvo).arg(name)).toDouble(-99.0));
        return values;
    };
    const QList<float> x{-1.0f, 1.01f, 1.1f, 0.9f, 1.3f};
    const QList<float> y{1.0f, 0.99f, 1.2f, 0.8f, 1.4f};
    struct Case {
        const char* what;
        QByteArray flip;
        QJsonValue galvo1IsX;
        bool swapped;
    };
    const Case cases[] = {
        {"flipped", "LEN_XYFLIP=1\r\n", QJsonValue(false), true},
        {"not flipped", "LEN_XYFLIP=0\r\n", QJsonValue(true), false},
        {"no flip key", "", QJsonValue(QJsonValue::Undefined), false},
    };
    for (const Case& c : cases) {
        const ConfigImportRun result = run(c.flip + galvos);
        const QJsonObject& s = result.device.settings;
        EXPECT_EQ(s.value("Galvo_1_is_X"), c.galvo1IsX) << c.what;
        EXPECT_EQ(factors(s, 1), c.swapped ? y : x) << c.what;
        EXPECT_EQ(factors(s, 2), c.swapped ? x : y) << c.what;
        // The summary shows the file's own axes.
        EXPECT_TRUE(result.summary.contains(summaryRow("Galvo 1 Scale", "1.01", "%"))) << c.what;
    }

    const QJsonObject one = run("LEN_XYFLIP=1\r\nLEN_BUCKETX=1.5\r\n").device.settings;
    EXPECT_FALSE(one.contains("Galvo_1_Bulge")) << "a factor given for one galvo only moves";
    EXPECT_EQ(one.value("Galvo_2_Bulge"), QJsonValue(1.5));
    EXPECT_FALSE(one.contains("Galvo_1_Scale"));
    EXPECT_FALSE(one.contains("Galvo_2_Scale"));
}

TEST_F(PymCadImport, ValuesAreShownAndWrittenInTheProgramsUnitsWithoutTheCorrectionFile)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath("KqwCAD/config")));
    writeTestFile(dir.filePath("KqwCAD/config/lens.cor"), "a correction table");
    const ConfigImportRun result =
        run("LASERTYPE=2\r\nLEN_WORKSIZE=150\r\nMAXPWMFREQ=20000\r\nOPC_MoDelay=0.5\r\nSTARTMARKPORT=-1\r\n"
            "MarkInPortLowValid=1\r\nm_nLaserReadyOutport=3\r\nDoorInportLowValid=0\r\nREDLIGHTOUTPORT=-1\r\n"
            "OPENDEPLAY_000=120.6\r\nADV_JUMPSPEED_000=3000\r\nENABLECORFILE=1\r\nCORFILE=lens.cor\r\n"
            "LEN_ENABLECORFILE=1\r\nCOR_FILENAME=lens.cor\r\nm_bEnableIPGSetPulseWidth=1\r\n");
    EXPECT_TRUE(result.summary.startsWith("<h4>Kqw/PymCad Config Summary:</h4> Click Next if settings are "
                                          "correct.<br/>Otherwise import another config or cancel.<ul>"))
        << result.summary.toStdString();
    for (const QString& row :
         {summaryRow("Field Size", "150", "mm"), summaryRow("Max Freq", "20", "kHz"),
          summaryRow("Open MO Delay", "500", "ms"), summaryRow("Start Marking Port", "None"),
          summaryRow("Start Mark High/Low", "Low"), summaryRow("Ready Light Port", "3"),
          summaryRow("Door Protect High/Low", "High"), summaryRow("Red Light Port", "None"),
          summaryRow("Laser On Delay uS", "121", "uS"), summaryRow("Jump Speed", "3000", "mm/sec"),
          summaryRow("Enable Q-Pulse Width", "Yes")})
        EXPECT_TRUE(result.summary.contains(row)) << row.toStdString() << "\n" << result.summary.toStdString();
    for (const char* hidden : {"Use COR File", "Correction File", "lens.cor"})
        EXPECT_FALSE(result.summary.contains(QString::fromLatin1(hidden))) << hidden;
    // The rows of the order list first, then the remaining keys.
    EXPECT_LT(result.summary.indexOf("Laser Type"), result.summary.indexOf("Field Size"));
    EXPECT_LT(result.summary.indexOf("Red Light Port"), result.summary.indexOf("Jump Speed"));

    const QJsonObject expected{
        {"Laser_Type", 1}, {"Laser_FiberType", 0}, {"Laser_MaxFreq", 20.0}, {"Laser_OpenMODelay", 500.0},
        {"StartMarkPortBit", -1.0}, {"StartMarkBitHigh", false}, {"ReadyPortBit", 3}, {"DoorProtectBitHigh", true},
        {"RedLightPortBit", -1}, {"Default_LaserOn_TC", 121}, {"Default_JumpSpeed", 3000.0},
        {"Laser_QPulseWidthEnabled", true}};
    EXPECT_EQ(result.device.settings, expected) << "no correction file, nor its switch";
    EXPECT_EQ(result.device.width, 150.0f);
    EXPECT_EQ(result.device.height, 150.0f);
    EXPECT_EQ(QDir(dir.path()).entryList({"*_lens.cor"}, QDir::Files), QStringList()) << "nothing copied";
}

TEST_F(PymCadImport, AFileWithoutItsSectionIsRefused)
{
    for (const QByteArray& refused : {QByteArray("[Default]\nLASERTYPE=0\n"), QByteArray(" [default]\nLASERTYPE=0\n"),
                                      QByteArray("LASERTYPE=0\n")}) {
        MessageCapture log;
        PymCadConfigImport import = importer(refused);
        EXPECT_FALSE(import.load()) << refused.constData();
        EXPECT_EQ(log.messages(), QStringList{"Invalid PymCad Config!"}) << refused.constData();
        EXPECT_TRUE(import.values.isEmpty());
    }
    MessageCapture log;
    PymCadConfigImport missing(dir.filePath("nothing.cfg"));
    EXPECT_FALSE(missing.load());
    EXPECT_EQ(log.messages(), QStringList{"Invalid PymCad Config!"});

    PymCadConfigImport accepted = importer("[default] of the marker\nLASERTYPE=0\n[pens]\nFIBERTYPE=2\n");
    ASSERT_TRUE(accepted.load());
    EXPECT_EQ(accepted.values.value("LASERTYPE"), QVariant(0.0f));
    EXPECT_EQ(accepted.values.value("FIBERTYPE"), QVariant(2.0f)) << "the section runs to the end of the file";
}

} // namespace
