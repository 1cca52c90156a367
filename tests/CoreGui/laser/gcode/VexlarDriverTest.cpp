#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "GlobalStateFixture.h"
#include "cutsettings/CutSetting.h"
#include "device/MotionSimSettings.h"
#include "document/ProjectDocument.h"
#include "laser/framework/ControllerFileEntry.h"
#include "laser/framework/TargetFileNameQuestion.h"
#include "laser/gcode/Protocol_Vexlar.h"
#include "laser/gcode/Protocol_Vexlar2.h"
#include "laser/gcode/Protocol_GCode_Thread_Vexlar3.h"
#include "laser/gcode/Protocol_Vexlar3.h"
#include "laser/transport/PortSpec.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

TEST(VexlarTexts, ControllerTextsOfTheVexlar2AndPro)
{
    UserDevice record;
    Protocol_Vexlar2 v2;
    Protocol_Vexlar3 pro;
    v2.ApplySettings(&record);
    pro.ApplySettings(&record);
    EXPECT_EQ(v2.AbortCommand(), "\x18");
    EXPECT_EQ(pro.AbortCommand(), "M25");
    EXPECT_EQ(pro.HomeCommand(), "M23 /system/on_boot.gcode\n");
    EXPECT_TRUE(v2.HomeCommand().startsWith("G21 G90 ; mm, absolute\nG1 Z60 F1250 S0 ; Z to top\n"));
    EXPECT_EQ(pro.PauseCommand(), "M600\n");
    EXPECT_EQ(pro.ResumeCommand(), "M601\n");
    EXPECT_EQ(v2.PauseCommand(), "");
    record.Settings.insert("IsVexlar3", true);
    EXPECT_EQ(v2.PauseCommand(), "!");
    EXPECT_EQ(v2.ResumeCommand(), "~");
    EXPECT_EQ(pro.LaserOnCommand(12.345f), "fire 12.35\n");
    EXPECT_EQ(pro.LaserOffCommand(), "fire 0\n");
    EXPECT_EQ(v2.PositionQueryCommand(), "G21\n?\n");

    // The finish position off: the end text never goes back to the start.
    record.Settings.insert("EnableUserFinish", false);
    v2.LoadDeviceSettings();
    EXPECT_EQ(v2.JobEndCommands(JobSettings::CurrentPosition),
              "G1 S0\nM5\nM2\nG21\nG0 Z50\n; beeeep-beep-beep\nM911 G4P0.5\nM912 G4P0.1\nM911 G4P0.1\n"
              "M912 G4P0.05\nM911 G4P0.1\nM912\n");
    record.Settings.insert("EnableUserFinish", true);
    pro.LoadDeviceSettings();
    EXPECT_EQ(pro.JobEndCommands(JobSettings::AbsoluteCoords),
              "G1 S0\nM5\nM2\nG21\nG0 Z50\n; return to user-defined finish pos\nG0 X0 Y320\n");
}

TEST(VexlarTexts, AirPowerOfALayerThatOverridesIt)
{
    CutSetting layer;
    layer.Params().blowerSpeedOverride = true;
    layer.Params().blowerSpeedPercent = 40.0f;
    Protocol_Vexlar2 v2;
    Protocol_Vexlar3 pro;
    v2.setCutSettingInOutput(&layer);
    pro.setCutSettingInOutput(&layer);
    EXPECT_EQ(v2.AirAssistCommand(true), "M08 S102\n");
    EXPECT_EQ(pro.AirAssistCommand(true), "M08 S40\n");
    EXPECT_EQ(pro.AirAssistCommand(false), "M09\n");
    layer.Params().blowerSpeedOverride = false;
    EXPECT_EQ(v2.AirAssistCommand(true), "M08\n");
}

TEST(VexlarSettings, ZIsFixedAndTheMotionDefaultsAreTheMachines)
{
    UserDevice record;
    record.Settings.insert("EnableZ", false);
    record.Settings.insert("S_Scale", 1000.0);
    Protocol_Vexlar3 pro;
    pro.ApplySettings(&record);
    pro.LoadDeviceSettings();
    EXPECT_TRUE(record.Settings.value("EnableZ").toBool());
    EXPECT_FALSE(record.Settings.value("RelativeZOnly").toBool(true));
    EXPECT_FLOAT_EQ(pro.GetSScale(), 100.0f);
    MotionSimSettings motion;
    ASSERT_TRUE(pro.ReadMotionParams(motion));
    EXPECT_FLOAT_EQ(motion.maxSpeed.x, 10000.0f / 60.0f);
    EXPECT_FLOAT_EQ(motion.rapidSpeed, 3500.0f / 60.0f);
    EXPECT_FLOAT_EQ(motion.scanAccel.y, 1200.0f);
    quint16 port = 0;
    EXPECT_TRUE(pro.GetTCPPort(port));
    EXPECT_EQ(port, 23);
    EXPECT_TRUE(pro.RotaryAxisAllowed(1));
    EXPECT_FALSE(pro.RotaryAxisAllowed(2));
}

TEST(VexlarSettings, SerialLinksAreAimedAtTheBoardsUsbIds)
{
    Connection_Serial_Async v1Port;
    Protocol_Vexlar1A3 v1;
    v1.LoadConnectionSettings(&v1Port);
    EXPECT_EQ(v1Port.settings().allowedIds, QList<quint32>{usbIdFilter(0x0043, 0x2341)});
    v1Port.ClosePort();

    Connection_Serial_Async named;
    named.setPortName(QStringLiteral("/dev/ttyUSB7"));
    Protocol_Vexlar1A4 a4;
    a4.LoadConnectionSettings(&named);
    EXPECT_EQ(named.settings().portName, QStringLiteral("/dev/ttyUSB7"));
    EXPECT_TRUE(named.settings().allowedIds.isEmpty()) << "a port named by the user is kept";
    named.ClosePort();

    Connection_Serial_Async v2Port;
    Protocol_Vexlar2 v2;
    v2.LoadConnectionSettings(&v2Port);
    const SerialSettings s = v2Port.settings();
    EXPECT_EQ(s.baudRate, 250000);
    EXPECT_TRUE(s.hardwareFlow);
    EXPECT_EQ(s.allowedIds, (QList<quint32>{usbIdFilter(0x81D9, 0x1FC9), usbIdFilter(0x6015, 0x1D50)}));
    v2Port.ClosePort();
}

namespace {

// A Vexlar Pro on the fake controller, without status polling unless asked.
class VexlarPro : public ConnectedDriver<Protocol_Vexlar3>
{
protected:
    void SetUp() override
    {
        resetAppStartupRecord();
        ConnectedDriver::SetUp();
        record.HomeOnStartup = false;
    }
    void TearDown() override
    {
        ConnectedDriver::TearDown();
        setTargetFileNameHandler({});
        resetAppStartupRecord();
    }

    void connectIdle(bool polling = false)
    {
        connect(polling);
        ASSERT_TRUE(waitForIdle());
        fake.clearRecord();
    }

    // Lines that reached the controller, the empty ones of the poll left out.
    QList<QByteArray> commands() const
    {
        QList<QByteArray> lines = fake.lines();
        lines.removeAll(QByteArray());
        return lines;
    }
};

QList<QByteArray> names(const QList<ControllerFileEntry>& files)
{
    QList<QByteArray> list;
    for (const ControllerFileEntry& f : files)
        list << f.name;
    return list;
}

} // namespace

TEST_F(VexlarPro, StatusLineSetsBothPositionsAndThePausedState)
{
    fake.setStatusReport("<Idle|MPOS:10.000,20.000,5.000|WPOS:0.000,0.000,0.000|MSTA:PAUSED|LTMP:40>");
    connectIdle(true);
    ASSERT_TRUE(waitUntil([&] { return driver->IsPaused(); }, 5000));
    const auto xyz = [](const ToolPosition& p) {
        return QList<float>{p.value(ToolPosition::X), p.value(ToolPosition::Y), p.value(ToolPosition::Z)};
    };
    EXPECT_EQ(xyz(tools.position(OriginMachine)), (QList<float>{10.0f, 20.0f, 5.0f}));
    EXPECT_EQ(xyz(tools.position(OriginWork)), (QList<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(driver->status().ltmp, 40.0f);

    // One coordinate ends the line: the state after it is not read.
    fake.setStatusReport("<Idle|mpos:1,2|ltmp:7|MPOS:7|MSTA:IDLE>");
    ASSERT_TRUE(waitUntil([&] { return tools.position(OriginMachine).value(ToolPosition::X) == 1.0f; }, 5000));
    EXPECT_EQ(tools.position(OriginMachine).value(ToolPosition::Y), 2.0f);
    EXPECT_TRUE(driver->IsPaused());
    EXPECT_FLOAT_EQ(driver->status().ltmp, 40.0f) << "lower-case value fields are not read";

    fake.setStatusReport("<NETSCAN:home,office>");
    ASSERT_TRUE(waitUntil([&] { return driver->status().networkReply == "NETSCAN:home,office"; }, 5000));
}

TEST_F(VexlarPro, ListsOnlyJobFilesAndDeletesUntilTheFirstFailure)
{
    connectIdle();
    fake.setReply("ls /jobs", {"a.gcode", "notes.txt", "", "b.gcode", "ok"});
    QList<ControllerFileEntry> files;
    ASSERT_TRUE(driver->ListFiles(files, false));
    EXPECT_EQ(names(files), (QList<QByteArray>{"a", "b"}));
    EXPECT_FALSE(driver->RunFile(2)) << "an index past the list sends nothing";
    EXPECT_FALSE(commands().contains("M23 /jobs/.gcode"));

    fake.setReply("ls /jobs", {"Could not open directory /jobs", "ok"});
    files.clear();
    EXPECT_TRUE(driver->ListFiles(files, false)) << "no folder: no jobs";
    EXPECT_TRUE(files.isEmpty());

    fake.setReply("ls /jobs", {"a.gcode", "b.gcode", "c.gcode", "ok"});
    for (const QByteArray name : {"a", "b", "c"})
        fake.putFile("/jobs/" + name + ".gcode", "G0\n");
    fake.setReply("rm /jobs/b.gcode", {"error:locked"});
    fake.clearRecord();
    EXPECT_FALSE(driver->DeleteAllFiles());
    const QList<QByteArray> sent = commands();
    EXPECT_TRUE(sent.contains("rm /jobs/a.gcode"));
    EXPECT_TRUE(sent.contains("rm /jobs/b.gcode"));
    EXPECT_FALSE(sent.contains("rm /jobs/c.gcode"));
    EXPECT_FALSE(fake.hasFile("/jobs/a.gcode"));
    EXPECT_TRUE(fake.hasFile("/jobs/c.gcode"));
}

TEST_F(VexlarPro, JobsUploadIntoTheJobFolderAndRun)
{
    connectIdle();
    ASSERT_EQ(driver->UploadFile("G0 X1\nG1 X2 S50\n", QStringLiteral("part"), true), TransferOk);
    EXPECT_EQ(fake.file("/jobs/part.gcode"), "G0 X1\nG1 X2 S50\n");
    EXPECT_TRUE(commands().contains("M23 /jobs/part.gcode"));

    fake.rejectPayloads(true);
    EXPECT_EQ(driver->UploadFile("G0 X1\n", QStringLiteral("other"), true), TransferFailed);
    EXPECT_FALSE(commands().contains("M23 /jobs/other.gcode"));
}

TEST_F(VexlarPro, UnsafeNamesAndPayloadsSendNothing)
{
    connectIdle();
    EXPECT_EQ(driver->UploadFile("G0\n", QStringLiteral("x\nreset"), true), TransferNothingDone);
    EXPECT_FALSE(driver->RunFileByName(QStringLiteral("../system/on_boot")));
    EXPECT_FALSE(driver->DeleteFileByName(QStringLiteral("a b")));
    EXPECT_EQ(driver->UploadFile(QByteArray("G0\x1a\n"), QStringLiteral("ok"), false), TransferNothingDone);
    EXPECT_FALSE(driver->updateFirmwareVexlar3("firmware", QStringLiteral("fw;reset")));
    EXPECT_FALSE(driver->updateFirmwareVexlar3(QByteArray(), QStringLiteral("fw")));
    QThread::msleep(200);
    EXPECT_TRUE(fake.lines().isEmpty()) << fake.lines().join('|').constData();
    EXPECT_FALSE(messagesAt(MsgError).isEmpty());
}

TEST_F(VexlarPro, TheDocumentsNameIsAskedForAndCanBeCancelled)
{
    connectIdle();
    ProjectDocument document;
    document.sendName = QByteArray(40, 'n');
    document.AskForSendName = true;
    appStartupRecord().document = &document;
    QString offered;
    setTargetFileNameHandler([&](Protocol*, TargetFileNameRequest& request) {
        offered = request.name;
        return false;
    });
    EXPECT_EQ(driver->UploadFile("G0\n", QString(), false), TransferNothingDone);
    EXPECT_EQ(offered, QString(32, QLatin1Char('n'))) << "cut to 32 bytes before it is shown";
    EXPECT_TRUE(commands().isEmpty());
    appStartupRecord().document = nullptr;
}

TEST_F(VexlarPro, FirmwareIsRenamedOnlyAfterTheControllerTookIt)
{
    connectIdle();
    fake.rejectPayloads(true);
    EXPECT_FALSE(driver->updateFirmwareVexlar3("\x01\x02firmware", QStringLiteral("fw")));
    EXPECT_TRUE(commands().contains("upbin /system/fw.vxf"));
    for (const QByteArray& line : commands())
        EXPECT_FALSE(line.startsWith("mv")) << line.constData();
    EXPECT_TRUE(messagesAt(MsgControllerError).contains("Upload failed"));

    fake.rejectPayloads(false);
    EXPECT_TRUE(driver->updateFirmwareVexlar3("\x01\x02firmware", QStringLiteral("fw")));
    EXPECT_EQ(fake.file("/system/fw.bin"), "\x01\x02firmware");
    EXPECT_TRUE(messagesAt(-10).contains("Firmware transfer successful"));
}

TEST_F(VexlarPro, FocusOffsetComesFromTheControllerFirstThenFromTheRecord)
{
    connectIdle();
    float offset = -1.0f;
    EXPECT_FALSE(driver->readFocusDataSystem(offset)) << "no focus file yet";
    fake.putFile("/system/focusdata.txt", "{\n    \"CalibrationZOffset\": 2.5\n}\n");
    ASSERT_TRUE(driver->readFocusDataSystem(offset));
    EXPECT_FLOAT_EQ(offset, 2.5f);
    EXPECT_DOUBLE_EQ(record.Settings.value("CalibrationZOffset").toDouble(), 2.5);
    fake.clearRecord();
    ASSERT_TRUE(driver->readFocusDataSystem(offset));
    EXPECT_TRUE(commands().isEmpty()) << "later reads come from the record";

    ASSERT_TRUE(driver->writeFocusDataSystem(1.5f));
    const QJsonObject stored = QJsonDocument::fromJson(fake.file("/system/focusdata.txt")).object();
    EXPECT_DOUBLE_EQ(stored.value("CalibrationZOffset").toDouble(), 1.5);

    fake.rejectPayloads(true);
    EXPECT_FALSE(driver->writeFocusDataSystem(3.0f)) << "a failed upload is reported";
    EXPECT_DOUBLE_EQ(record.Settings.value("CalibrationZOffset").toDouble(), 3.0);
}

// A focus file of another program, or a damaged one: a number no float holds
// is no offset (converted, it would be undefined), in the file or the record.
TEST(VexlarFocusFile, OffsetsBeyondAFloatAreNoOffset)
{
    const struct {
        QByteArray file;
        std::optional<float> offset;
    } cases[] = {
        {"{\"CalibrationZOffset\": 2.5}", 2.5f},
        {"{\"CalibrationZOffset\": -0.75}", -0.75f},
        {"{\"CalibrationZOffset\": \"x\"}", 0.0f},
        {"{\"CalibrationZOffset\": 1e39}", std::nullopt},
        {"{\"CalibrationZOffset\": -1e300}", std::nullopt},
        {"{\"Other\": 1}", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vexlarFocusOffset(c.file), c.offset) << c.file.constData();
        const QJsonValue stored = QJsonDocument::fromJson(c.file).object().value("CalibrationZOffset");
        EXPECT_EQ(vexlarFocusOffset(stored), c.offset) << c.file.constData();
    }
}

namespace {
class Vexlar2Firmware : public ConnectedDriver<Protocol_Vexlar2>
{
protected:
    void SetUp() override
    {
        resetAppStartupRecord();
        ConnectedDriver::SetUp();
        record.HomeOnStartup = false;
    }
    void TearDown() override
    {
        ConnectedDriver::TearDown();
        resetAppStartupRecord();
    }
};
} // namespace

TEST_F(Vexlar2Firmware, UpdateWithoutExtrasUploadsRenamesAndResets)
{
    connect(false);
    ASSERT_TRUE(waitForIdle());
    fake.clearRecord();
    ASSERT_TRUE(driver->updateFirmwareVexlar2("\x10\x20\xff", {}, {}));
    QList<QByteArray> sent = fake.lines();
    sent.removeAll(QByteArray());
    EXPECT_EQ(sent, (QList<QByteArray>{"upbin /sd/firmware.vxf", "mv /sd/firmware.vxf /sd/firmware.bin", "reset"}));
    EXPECT_EQ(fake.file("/sd/firmware.bin"), "\x10\x20\xff");
    EXPECT_EQ(fake.payloadCount(), 1);
}
