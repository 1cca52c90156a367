#include "CoreGui/laser/galvo/ConfigImportRun.h"
#include "CoreGui/laser/galvo/CorFileFixture.h"
#include "laser/galvo/Ez2ConfigImport.h"

#include "DebianTool.h"
#include "MessageCapture.h"
#include "TestFiles.h"

#include "device/DeviceEntry.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <limits>

#include <sys/stat.h>

namespace {

// An EZCad 2 folder as users have it: EZCAD/plug/markcfg7 and the pen library
// EZCAD/PARAM/MarkParam.lib; copies go to a settings folder of their own.
struct Ez2Import : ::testing::Test {
    QTemporaryDir dir;
    QString ezcad = dir.filePath(QStringLiteral("EZCAD"));
    QString config = ezcad + QStringLiteral("/plug/markcfg7");
    QString settings = dir.filePath(QStringLiteral("settings"));
    QString copy = settings + QStringLiteral("/TOKEN1_lens.cor");

    void SetUp() override
    {
        writeTestFile(ezcad + QStringLiteral("/PARAM/MarkParam.lib"),
                      "[Default]\nSTARTTC=120\nJUMPSPEED=3000\n[Pen1]\nSTARTTC=5\n");
    }

    Ez2ConfigImport importer(const QByteArray& markcfg)
    {
        writeTestFile(config, markcfg);
        return Ez2ConfigImport(config, settings, [] { return QStringLiteral("TOKEN1"); });
    }

    using Run = ConfigImportRun;
    Run run(const QByteArray& markcfg)
    {
        Ez2ConfigImport import = importer(markcfg);
        DeviceEntry device;
        device.width = device.height = 1.0f;
        return runConfigImport(import, device);
    }
};

TEST(Ez2ConfigTables, TheKeyTableAndTheSummaryOrder)
{
    const QMap<QString, GalvoConfigMapping> mapping = ezcad2ConfigMapping();
    EXPECT_EQ(mapping.size(), 59);
    const QStringList& order = ezcad2SummaryOrder();
    EXPECT_EQ(order.size(), 45);
    EXPECT_EQ(QSet<QString>(order.begin(), order.end()).size(), 45) << "no key twice";
    for (const QString& key : order)
        EXPECT_TRUE(mapping.contains(key)) << key.toStdString();
    EXPECT_EQ(keysAfterOrder(mapping, order),
              (QStringList{"Default_End_TC", "Default_JumpSpeed", "Default_LaserOff_TC", "Default_LaserOn_TC",
                           "Default_MaxJumpDelay", "Default_MaxJumpDistance", "Default_MinJumpDelay",
                           "Default_Polygon_TC", "ENABLECORFILE", "MARKOUTPORT", "REDLIGHTINPORT", "SPISIMMERCUR",
                           "m_nMarkFinishPulseTimeMs", "m_nMarkOutportLowValid"}));
    expectMappingRows(mapping,
                      {
                          {"FIELDANGLE", "FieldAngle", GalvoValueKind::Float, QStringLiteral("\u00B0"), {}},
                          {"MARKOUTPORT", "BusyPortBit", GalvoValueKind::Float, "", {}},
                          {"REDLIGHTINPORT", "StartFramePortBit", GalvoValueKind::Integer, "", {}},
                          {"CORFILE", "CorrectionFile", GalvoValueKind::Text, "", {}},
                          {"Default_MaxJumpDistance", "Default_MaxJumpDistance", GalvoValueKind::Integer, "mm", {}},
                          {"m_nRedLightOutportLowValid", "RedLightBitHigh", GalvoValueKind::Bool, "", {}},
                      });
}

TEST_F(Ez2Import, TheSectionIsReadAsEZCadWritesIt)
{
    struct Case {
        const char* what;
        QByteArray text;
        QMap<QString, QVariant> has;
        QStringList lacks;
    };
    const Case cases[] = {
        {"a header with trailing text", "[LMC_CFG] v2.7\r\nLASERTYPE=3\r\n", {{"LASERTYPE", 3.0f}}, {}},
        {"blanks around = stay in the key", "[LMC_CFG]\nFIELDSIZE = 110\n", {{"FIELDSIZE ", 110.0f}}, {"FIELDSIZE"}},
        {"two = and a decimal comma are dropped",
         "[LMC_CFG]\nFIELDANGLE=1=2\nGALVOASPECT0=99,5\n",
         {},
         {"FIELDANGLE", "GALVOASPECT0", "FIELDANGLE=1"}},
        {"exponents and signs are numbers",
         "[LMC_CFG]\nGALVOASPECT0=1e3\nREDLIGHTOFFSETX=-2.5\nAFTERPOSX=+4\n",
         {{"GALVOASPECT0", 1000.0f}, {"REDLIGHTOFFSETX", -2.5f}, {"AFTERPOSX", 4.0f}},
         {}},
        {"hexadecimal, empty and huge values are dropped",
         "[LMC_CFG]\nDOORINPORT=0x10\nMARKOUTPORT=\nAFTERPOSY=1e300\n",
         {},
         {"DOORINPORT", "MARKOUTPORT", "AFTERPOSY"}},
        {"a semicolon begins a key", "[LMC_CFG]\n;GALVOX=1\n", {{";GALVOX", 1.0f}}, {"GALVOX"}},
        {"later sections are part of it",
         "LASERTYPE=0\n[LMC_CFG]\nLASERTYPE=3\n[OTHER]\nLASERTYPE=0\nFIELDSIZE=90\n",
         {{"LASERTYPE", 0.0f}, {"FIELDSIZE", 90.0f}},
         {}},
        {"only CORFILE keeps text",
         "[LMC_CFG]\nCORFILE=C:\\EZCAD\\lens.cor\nFIELDANGLE=none\n",
         {{"CORFILE", "C:\\EZCAD\\lens.cor"}},
         {"FIELDANGLE"}},
        {"a numeric CORFILE is a number", "[LMC_CFG]\nCORFILE=12\n", {{"CORFILE", 12.0f}}, {}},
        {"the pen defaults join",
         "[LMC_CFG]\n",
         {{"Default_LaserOn_TC", 120.0f}, {"Default_JumpSpeed", 3000.0f}, {"Default_MaxJumpDelay", 200.0f}},
         {}},
    };
    for (const Case& c : cases) {
        Ez2ConfigImport import = importer(c.text);
        ASSERT_TRUE(import.load()) << c.what;
        for (auto it = c.has.constBegin(); it != c.has.constEnd(); ++it)
            EXPECT_EQ(import.values.value(it.key()), it.value()) << c.what << ": " << it.key().toStdString();
        for (const QString& key : c.lacks)
            EXPECT_FALSE(import.values.contains(key)) << c.what << ": " << key.toStdString();
    }
    EXPECT_EQ(importer("[LMC_CFG]\n").penDefaultsPath, QDir(ezcad).absoluteFilePath("PARAM/MarkParam.lib"));

    for (const QByteArray& refused : {QByteArray("  [LMC_CFG]\nLASERTYPE=0\n"), QByteArray("[lmc_cfg]\nLASERTYPE=0\n"),
                                      QByteArray()}) {
        MessageCapture log;
        Ez2ConfigImport import = importer(refused);
        import.values.insert("kept", 1.0f);
        EXPECT_FALSE(import.load()) << refused.constData();
        EXPECT_TRUE(log.messages().contains("Invalid EZCad Config!")) << log.messages().join('\n').toStdString();
        EXPECT_TRUE(import.values.contains("kept"));
    }
    Ez2ConfigImport missing(dir.filePath("nothing/markcfg7"), settings, [] { return QString(); });
    EXPECT_FALSE(missing.load());
}

TEST_F(Ez2Import, TheLaserTypeDecidesTheRowsAndWhetherTheImportIsAccepted)
{
    const QByteArray co2Rows = "ENPWMTICK=1\nPWMTICKPERIOD=5000\nPWMTICKPULSEWIDTH=2\nENCO2FPK=1\n"
                               "CO2FPKSTARTPOWER=10\nCO2FPKINCPOWER=5\n";
    const QStringList co2Labels{"Enable Tickle", "Tickle Frequency", "Tickle Pulse", "Enable CO2 FPK",
                                "FPK Start Power", "FPK Increment Power"};
    struct Case {
        const char* what;
        QByteArray lines;
        QString typeRow; // empty: none
        QString fiberRow;
        bool co2Rows;
        QString error;
        int laserType, fiberType; // written; -2: not written
    };
    const Case cases[] = {
        {"CO2", "LASERTYPE=0\nm_nIPGSerialNo=7\n", "<span style='color:green;'><b>CO2</b></span>", "", true, "", 0, 1},
        {"CO2 with an unknown source", "LASERTYPE=0\nm_nIPGSerialNo=14\n",
         "<span style='color:green;'><b>CO2</b></span>", "", true, "", 0, -1},
        {"fibre, JPT", "LASERTYPE=3\nm_nIPGSerialNo=7\n", "<span style='color:green;'><b>Fiber</b></span>",
         "<span style='color:blue;'><b>JPT</b></span>", false, "", 1, 1},
        {"UV/YAG", "LASERTYPE=1\nm_nIPGSerialNo=4\n", "<span style='color:green;'><b>UV/YAG</b></span>", "", false, "",
         2, 5},
        {"an unsupported source", "LASERTYPE=3\nm_nIPGSerialNo=4\n", "<span style='color:green;'><b>Fiber</b></span>",
         "<span style='color:red;'>QUANTEL_M20 (Unsupported)</span>", false,
         "Laser type QUANTEL_M20 is not currently supported.<br/>", -2, -2},
        {"SPI", "LASERTYPE=4\n", "<span style='color:red;'>Invalid Laser Type</span>", "", false,
         "No valid laser type found.<br/>", -2, -2},
        {"a source the map lacks", "LASERTYPE=3\nm_nIPGSerialNo=14\n", "<span style='color:green;'><b>Fiber</b></span>",
         "<span style='color:red;'>Invalid Laser Type</span>", false, "No valid laser type found.<br/>", -2, -2},
        {"no laser type", "m_nIPGSerialNo=2\n", "", "<span style='color:blue;'><b>RAYCUS</b></span>", false, "", -2, 0},
    };
    for (const Case& c : cases) {
        const Run result = run("[LMC_CFG]\n" + c.lines + co2Rows);
        const QString typeRow = "<li><b>Laser Type</b>: " + c.typeRow + " </li>";
        EXPECT_EQ(result.summary.contains(typeRow), !c.typeRow.isEmpty()) << c.what << result.summary.toStdString();
        const bool fiberShown = result.summary.contains("Fiber Source Type");
        EXPECT_EQ(fiberShown, !c.fiberRow.isEmpty()) << c.what;
        if (fiberShown) {
            EXPECT_TRUE(result.summary.contains("<li><b>Fiber Source Type</b>: " + c.fiberRow + " </li>")) << c.what;
        }
        for (const QString& label : co2Labels)
            EXPECT_EQ(result.summary.contains("<b>" + label + "</b>"), c.co2Rows)
                << c.what << ": " << label.toStdString();
        EXPECT_EQ(result.errors, c.error) << c.what;
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(result.summary.startsWith("<p style='color:red; font-size:1.5em'><b>" + c.error + "</b></p>\n"))
                << c.what;
            EXPECT_TRUE(result.device.settings.isEmpty()) << c.what;
            continue;
        }
        const QJsonObject& s = result.device.settings;
        EXPECT_EQ(s.value("Laser_Type"),
                  c.laserType == -2 ? QJsonValue(QJsonValue::Undefined) : QJsonValue(c.laserType))
            << c.what;
        EXPECT_EQ(s.value("Laser_FiberType"), QJsonValue(c.fiberType)) << c.what;
        EXPECT_EQ(s.value("Laser_TickleEnable"), QJsonValue(true)) << c.what << ": hidden rows are still written";
        EXPECT_EQ(s.value("Laser_TickleFreq"), QJsonValue(5.0)) << c.what;
    }
}

TEST_F(Ez2Import, ValuesAreShownAndWrittenInTheProgramsUnits)
{
    const Run result = run("[LMC_CFG]\nLASERTYPE=3\nm_nIPGSerialNo=7\nFIELDSIZE=110\nFIELDANGLE=0.1\n"
                           "MAXPWMFREQ=20000\nm_nIPGOpenMoDelayTimeMs=0.5\nm_nDoorInportLowValid=1\n"
                           "m_nMarkStartPortLowValid=0\nGALVOX=1\nGALVONEGATE0=1\nGALVONEGATE1=0\nGALVOASPECT0=100\n"
                           "STARTMARKPORT=-1\nDOORINPORT=3\nMARKOUTPORT=-1\nREDLIGHTSPEED=1500\nENPWMOUT=1\n"
                           "m_nMarkFinishPulseTimeMs=12.7\nENABLECORFILE=0\nCORFILE=lens.cor\nUNKNOWNKEY=5\n");
    struct Row {
        const char* label;
        const char* text;
    };
    const Row rows[] = {
        {"Field Size", "110 mm"},      {"Field Angle", "0.1 \u00B0"},        {"Max Freq", "20 kHz"},
        {"Open MO Delay", "500 ms"},   {"Door Protect High/Low", "Low "},    {"Start Mark High/Low", "High "},
        {"Galvo 1 is X", "No "},       {"Galvo 1 Negate", "Yes "},           {"Galvo 2 Negate", "No "},
        {"Galvo 1 Scale", "1 %"},      {"Start Marking Port", "None "},      {"Door Protect Switch Input", "3 "},
        {"Laser Busy Port", "None "},  {"Frame Speed", "1500 mm/s"},         {"Enable PWM", "Yes "},
        {"Done Mark Pulse Duration (ms)", "13 "}, {"Laser On Delay uS", "120 uS"},
    };
    for (const Row& row : rows) {
        const QString line =
            QStringLiteral("<li><b>%1</b>: %2</li>").arg(QString::fromUtf8(row.label), QString::fromUtf8(row.text));
        EXPECT_TRUE(result.summary.contains(line)) << line.toStdString() << "\n" << result.summary.toStdString();
    }
    for (const char* hidden : {"Use COR File", "Correction File", "UNKNOWNKEY"})
        EXPECT_FALSE(result.summary.contains(QString::fromLatin1(hidden))) << hidden;
    EXPECT_TRUE(result.summary.startsWith("<h4>EZCad Config Summary:</h4>"));
    // The order list first: the laser type row, then the field size, the first pen default after the list.
    const qsizetype type = result.summary.indexOf("Laser Type");
    EXPECT_LT(type, result.summary.indexOf("Field Size"));
    EXPECT_LT(result.summary.indexOf("Door Protect High/Low"), result.summary.indexOf("End Delay uS"));
    EXPECT_LT(result.summary.indexOf("End Delay uS"), result.summary.indexOf("Laser Busy Port"));

    const QJsonObject expected{
        {"Laser_Type", 1}, {"Laser_FiberType", 1}, {"FieldAngle", double(0.1f)}, {"Laser_MaxFreq", 20.0},
        {"Laser_OpenMODelay", 500.0}, {"DoorProtectBitHigh", false}, {"StartMarkBitHigh", true},
        {"Galvo_1_is_X", false}, {"Galvo_1_Sign", -1.0}, {"Galvo_2_Sign", 1.0}, {"Galvo_1_Scale", 1.0},
        {"StartMarkPortBit", -1}, {"DoorProtectPortBit", 3}, {"BusyPortBit", -1.0}, {"FrameSpeed", 1500.0},
        {"Laser_PWMEnabled", true}, {"DoneMarkDuration", 13},
        {"Default_LaserOn_TC", 120}, {"Default_LaserOff_TC", 100}, {"Default_End_TC", 100},
        {"Default_Polygon_TC", 100}, {"Default_JumpSpeed", 3000.0}, {"Default_MinJumpDelay", 100},
        {"Default_MaxJumpDelay", 200}, {"Default_MaxJumpDistance", 10}};
    EXPECT_EQ(result.device.settings, expected) << "nothing the file did not give, nor the enable flag";
    EXPECT_TRUE(result.device.settings.value("Default_MaxJumpDistance").isDouble());
    EXPECT_EQ(result.device.width, 110.0f);
    EXPECT_EQ(result.device.height, 110.0f);
    EXPECT_FALSE(QDir(settings).exists()) << "a disabled correction file is not copied";
}

TEST_F(Ez2Import, TheCorrectionFileIsFoundCopiedAndChecked)
{
    const QByteArray head = "[LMC_CFG]\nLASERTYPE=3\nm_nIPGSerialNo=7\nFIELDSIZE=110\nENABLECORFILE=1\n";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        QString written;  // CORFILE as the configuration gives it
        QString placed;   // where the test puts the file; empty: nowhere
        CorFileBytes file;
        bool valid;
        float size; // the device's width and height
        QString error;
    };
    const Case cases[] = {
        {"the path as written", "", "lens.cor", jczCor2(327.68), true, 200.0f, ""},
        {"a Windows path, beside the configuration", "C:\\EZCAD\\lens.cor", "plug/lens.cor", jczCor2(327.68), true,
         200.0f, ""},
        {"a Windows path, one folder up", "D:/old/lens.cor", "lens.cor", jczCor2(327.68), true, 200.0f, ""},
        {"an LMC1 file of no usable field size", "C:\\EZCAD\\lens.cor", "plug/lens.cor",
         lmc1Cor(1).float64(376, nan), true, 110.0f, ""},
        {"a missing file", "C:\\EZCAD\\lens.cor", "", CorFileBytes(0), false, 110.0f,
         "Unable to locate specified COR file: C:\\EZCAD\\lens.cor<br/>"},
        {"a corrupt file", "C:\\EZCAD\\lens.cor", "plug/lens.cor", CorFileBytes(64).ascii(0, "NOT_COR"), false, 110.0f,
         "Data in specified COR file appears to be corrupt:<br/>C:\\EZCAD\\lens.cor<br/>"},
    };
    for (const Case& c : cases) {
        QDir(settings).removeRecursively();
        QFile::remove(ezcad + "/lens.cor");
        QFile::remove(ezcad + "/plug/lens.cor");
        const QString placed = c.placed.isEmpty() ? QString() : QDir(ezcad).filePath(c.placed);
        if (!placed.isEmpty()) {
            ASSERT_TRUE(c.file.writeTo(placed)) << c.what;
        }
        const QString written = c.written.isEmpty() ? placed : c.written;
        const Run result = run(head + "CORFILE=" + written.toUtf8() + "\n");
        const QJsonObject& s = result.device.settings;
        EXPECT_EQ(result.device.width, c.size) << c.what;
        EXPECT_EQ(result.device.height, c.size) << c.what;
        EXPECT_FALSE(s.contains("EnableCorFile")) << c.what;
        if (c.valid) {
            EXPECT_EQ(s.value("CorrectionFile").toString(), QFileInfo(copy).absoluteFilePath()) << c.what;
            EXPECT_TRUE(result.summary.contains("<li><b>Correction File</b>: lens.cor </li>")) << c.what;
            EXPECT_TRUE(result.summary.contains(QStringLiteral("<li><b>Field Size</b>: %1 mm</li>").arg(c.size)))
                << c.what;
            if (debianToolMissing("cmp").isEmpty()) {
                EXPECT_EQ(runDebianTool("cmp", {placed, copy}).exitCode, 0) << c.what;
            }
            continue;
        }
        EXPECT_FALSE(s.contains("CorrectionFile")) << c.what;
        EXPECT_TRUE(result.summary.startsWith("<p style='color:red; font-size:1.5em'><b>" + c.error))
            << c.what << "\n" << result.summary.toStdString();
        EXPECT_TRUE(result.summary.contains("<span style='color:red;'>Invalid COR file: C:\\EZCAD\\lens.cor</span>"))
            << c.what;
        EXPECT_EQ(QFileInfo::exists(copy), !placed.isEmpty()) << c.what << ": the copy stays";
    }
}

TEST_F(Ez2Import, AnExistingCopyIsKeptAndNamesAreEscaped)
{
    ASSERT_TRUE(QDir().mkpath(ezcad + "/plug") && QDir().mkpath(settings));
    ASSERT_TRUE(jczCor2(327.68).writeTo(ezcad + "/plug/lens.cor"));
    ASSERT_TRUE(jczCor2(655.36).writeTo(copy));
    const Run kept = run("[LMC_CFG]\nFIELDSIZE=110\nENABLECORFILE=1\nCORFILE=lens.cor\n");
    EXPECT_EQ(kept.device.width, 100.0f) << "the file already of the copy's name is the one examined";
    EXPECT_EQ(kept.device.settings.value("CorrectionFile").toString(), QFileInfo(copy).absoluteFilePath());

    const Run escaped = run("[LMC_CFG]\nENABLECORFILE=1\nCORFILE=C:\\<b>lens.cor\n");
    EXPECT_TRUE(escaped.summary.contains("Unable to locate specified COR file: C:\\&lt;b&gt;lens.cor"))
        << escaped.summary.toStdString();
    EXPECT_FALSE(escaped.summary.contains("<b>lens.cor"));
}

TEST_F(Ez2Import, AFifoInAFilesPlaceNeitherHangsNorIsRead)
{
    // A configuration, a pen library and a correction file that are FIFOs without a writer.
    ASSERT_TRUE(QDir().mkpath(ezcad + "/plug") && QDir().mkpath(ezcad + "/PARAM"));
    const QString lensFifo = ezcad + "/plug/lens.cor";
    const QString penFifo = ezcad + "/PARAM/MarkParam.lib";
    QFile::remove(penFifo);
    for (const QString& fifo : {config, lensFifo, penFifo})
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << fifo.toStdString();
    Ez2ConfigImport fromFifo(config, settings, [] { return QStringLiteral("TOKEN1"); });
    EXPECT_FALSE(fromFifo.load());

    QFile::remove(config);
    const Run result = run("[LMC_CFG]\nFIELDSIZE=110\nENABLECORFILE=1\nCORFILE=lens.cor\n");
    EXPECT_FALSE(result.summary.contains("Delay uS")) << "no pen defaults from a FIFO";
    EXPECT_TRUE(result.summary.contains("Unable to locate specified COR file: lens.cor"))
        << result.summary.toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(result.device.settings.contains("CorrectionFile"));
}

} // namespace
