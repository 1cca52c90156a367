// The Vexlar calibration value and firmware commands of the main window, on a
// Vexlar driver connected to the fake controller over a pty pair.
#include "app/MainWindowFixture.h"

#include "FakeGcodeController.h"
#include "FakeSweepEnvironment.h"
#include "NextModalDialog.h"
#include "WaitUntil.h"
#include "messages/MessageBoxDriver.h"
#include "messages/ModalDialogDriver.h"

#include "dialogs/EditGenericNumberDialog.h"
#include "discovery/Vexlar3WifiWizard.h"
#include "discovery/VexlarWirelessWizard.h"
#include "widgets/FileDialog.h"

#include "AppStartupRecord.h"
#include "device/UserDevice.h"
#include "job/CalibrationOffset.h"
#include "laser/framework/Protocol_Dummy.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Vexlar2.h"
#include "laser/gcode/Protocol_Vexlar3.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "OwnedDriver.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

namespace {

class MainWindowVexlarTools : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(fake.start());
        ASSERT_TRUE(folder.isValid());
        setFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            requests.append(request);
            if (chosenFile.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{chosenFile}, 0};
        });
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        driver.reset();
        serial.ClosePort();
        MainWindowFixture::TearDown();
    }

    // Selects a connected driver of that kind as the current one, with short
    // command polls and no status polling. An answer may take its time on a
    // loaded machine: no case here wants a command's wait to run out.
    template <class Driver>
    void connectDriver()
    {
        record.PositionTimerEnable = false;
        record.HomeOnStartup = false;
        record.Settings.insert("EnableDTR", true);
        auto* made = new Driver;
        driver.reset(made);
        GCodeTiming timing;
        timing.commandPollMs = 20;
        timing.commandPolls = 250;
        made->setTiming(timing);
        made->ApplySettings(&record);
        serial.setPortSpec(fake.devicePath());
        made->LoadConnectionSettings(&serial);
        ASSERT_TRUE(made->Connect());
        ASSERT_TRUE(waitUntil([&] { return made->IsIdle(); }, 5000));
        setCurrentProtocol(made);
        appStartupRecord().device = &record;
        fake.clearRecord();
    }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    // Lines the controller received, the empty ones left out.
    QList<QByteArray> commands() const
    {
        QList<QByteArray> lines = fake.lines();
        lines.removeAll(QByteArray());
        return lines;
    }
    // Gives a wrongly sent command time to arrive before checking that none did.
    QList<QByteArray> commandsAfterAWhile() const
    {
        QThread::msleep(200);
        return commands();
    }

    FakeGcodeController fake;
    UserDevice record;
    Connection_Serial_Async serial;
    OwnedDriver<Protocol_GCode_Base> driver;
    QTemporaryDir folder;
    QString chosenFile;
    QList<FileDialogRequest> requests;
};

std::string joined(const QList<QByteArray>& lines) { return lines.join(" | ").toStdString(); }

} // namespace

TEST_F(MainWindowVexlarTools, CommandsAreOfferedOnlyForTheTwoVexlarMachines)
{
    EXPECT_TRUE(form().actionUpload_new_Firmware->isEnabled());
    EXPECT_TRUE(form().actionEdit_Calibration_Value->isEnabled());

    // No driver, then a GRBL machine: neither asks for a file or shows a dialog.
    chosenFile = writeFile("fw.bin", "firmware");
    MessageBoxDriver boxes({});
    windowParts(*window).devices().on_actionUpload_new_Firmware_triggered();
    windowParts(*window).devices().on_actionEdit_Calibration_Value_triggered();
    connectDriver<Protocol_GRBL>();
    windowParts(*window).devices().on_actionUpload_new_Firmware_triggered();
    windowParts(*window).devices().on_actionEdit_Calibration_Value_triggered();
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_TRUE(commandsAfterAWhile().isEmpty()) << joined(commands());
}

TEST_F(MainWindowVexlarTools, Vexlar2FirmwareAloneUploadsRenamesAndResetsWithoutAsking)
{
    connectDriver<Protocol_Vexlar2>();
    chosenFile = writeFile("fw.bin", QByteArray("\x01\x02\xfe", 3));
    MessageBoxDriver boxes({});
    windowParts(*window).devices().on_actionUpload_new_Firmware_triggered();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().caption, "Select a firmware file");
    EXPECT_EQ(requests.first().filters, QStringList{"Firmware files (*.bin)"});
    EXPECT_TRUE(requests.first().startFolder.isEmpty());
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_EQ(commands(), (QList<QByteArray>{"upbin /sd/firmware.vxf", "mv /sd/firmware.vxf /sd/firmware.bin", "reset"}));
    EXPECT_EQ(fake.file("/sd/firmware.bin"), QByteArray("\x01\x02\xfe", 3));
}

TEST_F(MainWindowVexlarTools, Vexlar2CompanionFilesGoOnlyAfterTheUserAgreed)
{
    connectDriver<Protocol_Vexlar2>();
    chosenFile = writeFile("fw.bin", "firmware");
    writeFile("on_boot.gcode", "G28\n");
    writeFile("config", "alpha_steps 80\n");

    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("&No"))});
        windowParts(*window).devices().on_actionUpload_new_Firmware_triggered();
        ASSERT_EQ(boxes.seen().size(), 1);
        const QString asked = boxes.seen().first().text;
        EXPECT_TRUE(asked.contains(QDir::toNativeSeparators(folder.filePath("on_boot.gcode")))) << asked.toStdString();
        EXPECT_TRUE(asked.contains(QDir::toNativeSeparators(folder.filePath("config")))) << asked.toStdString();
        EXPECT_TRUE(commandsAfterAWhile().isEmpty()) << "No sends nothing: " << joined(commands());
        EXPECT_EQ(fake.payloadCount(), 0);
    }

    MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("&Yes"))});
    windowParts(*window).devices().on_actionUpload_new_Firmware_triggered();
    EXPECT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(fake.file("/sd/firmware.bin"), "firmware");
    EXPECT_EQ(fake.file("/sd/on_boot.gcode"), "G28\n");
    EXPECT_EQ(fake.file("/sd/config"), "alpha_steps 80\n");
    EXPECT_TRUE(commands().contains("reset")) << joined(commands());
}

TEST_F(MainWindowVexlarTools, UnreadableFirmwareFileSendsNothing)
{
    connectDriver<Protocol_Vexlar2>();
    chosenFile = folder.filePath("missing.bin");
    MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("OK"))});
    windowParts(*window).devices().on_actionUpload_new_Firmware_triggered();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Open failed");
    EXPECT_TRUE(boxes.seen().first().text.contains("missing.bin"));
    EXPECT_TRUE(commandsAfterAWhile().isEmpty()) << joined(commands());

    // A cancelled file choice sends nothing either.
    chosenFile.clear();
    windowParts(*window).devices().on_actionUpload_new_Firmware_triggered();
    EXPECT_EQ(requests.size(), 2);
    EXPECT_TRUE(commandsAfterAWhile().isEmpty()) << joined(commands());
}

TEST_F(MainWindowVexlarTools, VexlarProFirmwareIsNamedAfterTheFileAndAsksForARestart)
{
    connectDriver<Protocol_Vexlar3>();
    chosenFile = writeFile("vx3-1.2.bin", "pro firmware");
    writeFile("config", "ignored by the Vexlar Pro\n");
    MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("OK"))});
    windowParts(*window).devices().on_actionUpload_new_Firmware_triggered();
    EXPECT_EQ(fake.file("/system/vx3-1.2.bin"), "pro firmware");
    EXPECT_FALSE(fake.hasFile("/sd/config"));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Restart Machine");
}

namespace {
struct CalibrationCase {
    const char* typed;
    double written;
};
} // namespace

TEST_F(MainWindowVexlarTools, CalibrationValueIsShownAndWrittenWithinItsRange)
{
    connectDriver<Protocol_Vexlar2>();
    fake.putFile("/sd/focusdata.txt", "{\n    \"CalibrationZOffset\": 2.5\n}\n");
    // Out of range, the box refuses the last key: the value stays inside.
    const CalibrationCase cases[] = {{"-10", -10.0}, {"15", 15.0}, {"3.5", 3.5}, {"16", 1.0}, {"-11", -1.0}};
    QList<double> shown;
    QString title;
    for (const CalibrationCase& c : cases) {
        SCOPED_TRACE(c.typed);
        ModalDialogDriver steps({ModalDialogDriver::on<EditGenericNumberDialog>(
            "calibration", [&](EditGenericNumberDialog& dialog) {
                title = dialog.windowTitle();
                auto* box = dialog.findChild<QDoubleSpinBox*>();
                shown.append(box->value());
                EXPECT_EQ(box->minimum(), -10.0);
                EXPECT_EQ(box->maximum(), 15.0);
                box->selectAll();
                QTest::keyClicks(box, QString::fromLatin1(c.typed));
                QTest::keyClick(box, Qt::Key_Return);
            })});
        windowParts(*window).devices().on_actionEdit_Calibration_Value_triggered();
        ASSERT_TRUE(steps.finished());
        EXPECT_EQ(title, "Vexlar2 Calibration value");
        const QJsonObject stored = QJsonDocument::fromJson(fake.file("/sd/focusdata.txt")).object();
        EXPECT_DOUBLE_EQ(stored.value("CalibrationZOffset").toDouble(), c.written);
        EXPECT_DOUBLE_EQ(record.Settings.value("CalibrationZOffset").toDouble(), c.written);
    }
    // The first edit shows the controller's value, later ones the last written one.
    EXPECT_EQ(shown, (QList<double>{2.5, -10.0, 15.0, 3.5, 1.0}));

    fake.clearRecord();
    ModalDialogDriver cancel({ModalDialogDriver::on<EditGenericNumberDialog>(
        "cancel", [](EditGenericNumberDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); })});
    windowParts(*window).devices().on_actionEdit_Calibration_Value_triggered();
    EXPECT_TRUE(cancel.finished());
    EXPECT_TRUE(commandsAfterAWhile().isEmpty()) << "Cancel writes nothing: " << joined(commands());
}

TEST_F(MainWindowVexlarTools, VexlarProCalibrationValueLivesInTheSystemFolder)
{
    connectDriver<Protocol_Vexlar3>();
    fake.putFile("/system/focusdata.txt", "{\n    \"CalibrationZOffset\": -4\n}\n");
    double shown = 99.0;
    ModalDialogDriver steps({ModalDialogDriver::on<EditGenericNumberDialog>(
        "calibration", [&](EditGenericNumberDialog& dialog) {
            auto* box = dialog.findChild<QDoubleSpinBox*>();
            shown = box->value();
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("7.5"));
            QTest::keyClick(box, Qt::Key_Return);
        })});
    windowParts(*window).devices().on_actionEdit_Calibration_Value_triggered();
    ASSERT_TRUE(steps.finished());
    EXPECT_DOUBLE_EQ(shown, -4.0) << joined(fake.lines());
    const QJsonObject stored = QJsonDocument::fromJson(fake.file("/system/focusdata.txt")).object();
    EXPECT_DOUBLE_EQ(stored.value("CalibrationZOffset").toDouble(), 7.5);
    EXPECT_FALSE(fake.hasFile("/sd/focusdata.txt"));
}

// A job's Z start takes the focus offset the calibration wrote on the
// controller (the device setting may be stale); without a readable focus
// file, and on other machines, the setting.
TEST_F(MainWindowVexlarTools, AJobsCalibrationOffsetComesFromTheVexlar2sCard)
{
    fake.putFile("/sd/focusdata.txt", "{\n    \"CalibrationZOffset\": 2.5\n}\n");
    record.Settings.insert("CalibrationZOffset", 9.0);
    connectDriver<Protocol_Vexlar2>();
    EXPECT_FLOAT_EQ(calibrationOffset(*driver, record), 2.5f);
    // Any other machine takes the setting.
    Protocol_Dummy other;
    record.Settings.insert("CalibrationZOffset", 9.0);
    EXPECT_FLOAT_EQ(calibrationOffset(other, record), 9.0f);
}

TEST_F(MainWindowVexlarTools, AJobsCalibrationOffsetOnAVexlarProFallsBackToTheSettingWithoutAFocusFile)
{
    record.Settings.insert("CalibrationZOffset", 9.0);
    connectDriver<Protocol_Vexlar3>();
    EXPECT_FLOAT_EQ(calibrationOffset(*driver, record), 9.0f) << "no focus file";
    fake.putFile("/system/focusdata.txt", "{\n    \"CalibrationZOffset\": -4\n}\n");
    EXPECT_FLOAT_EQ(calibrationOffset(*driver, record), -4.0f) << "the controller's, once it has one";
}

// The installed firmware's version is asked for in the console: on a Vexlar
// Pro as one line "version", the console raised to show the answer.
TEST_F(MainWindowVexlarTools, ShowInstalledFirmwareAsksTheControllerForItsVersion)
{
    windowParts(*window).devices().on_actionShow_Installed_Firmware_triggered();
    EXPECT_FALSE(windowParts(*window).consoleDock()->isVisibleTo(window.get())) << "no driver, nothing to ask";

    connectDriver<Protocol_Vexlar3>();
    QAction* action = form().actionShow_Installed_Firmware;
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    ASSERT_TRUE(waitUntil([&] { return !commands().isEmpty(); }, 5000)) << "the controller got nothing";
    EXPECT_EQ(commandsAfterAWhile(), QList<QByteArray>{"version"}) << joined(fake.lines());
    EXPECT_EQ(fake.lines(), QList<QByteArray>{"version"}) << "one line end, no empty line after it";
    EXPECT_TRUE(windowParts(*window).consoleDock()->isVisibleTo(window.get()));
}

TEST_F(MainWindowVexlarTools, TheWifiCommandsOpenTheirWizards)
{
    FakeSweepEnvironment sweep; // no ping leaves the test
    setSweepEnvironment(sweep.environment);
    struct SystemSweepBack {
        ~SystemSweepBack() { setSweepEnvironment({}); }
    } systemSweepBack;
    connectDriver<Protocol_GRBL>();
    windowParts(*window).commandTable().refreshStates();
    EXPECT_FALSE(form().actionConnect_to_WIFI->isEnabled()) << "only the Vexlar Pro's driver keeps network replies";
    EXPECT_TRUE(form().actionFind_Wifi_Device->isEnabled());
    EXPECT_TRUE(form().actionScan_for_WIFI_Vexlar_2_devices->isEnabled());

    for (const char* scan : {"actionFind_Wifi_Device", "actionScan_for_WIFI_Vexlar_2_devices"}) {
        sweep.log->started.clear();
        onNextModalDialog<VexlarWirelessWizard>([](VexlarWirelessWizard& wizard) {
            wizard.next();
            wizard.scanTick();
            wizard.reject();
        });
        runCommand(scan);
        ASSERT_EQ(sweep.log->started.size(), 10) << scan;
        EXPECT_EQ(sweep.log->started.first(), "127.0.0.0");
    }

    connectDriver<Protocol_Vexlar3>();
    windowParts(*window).commandTable().refreshStates();
    EXPECT_TRUE(form().actionConnect_to_WIFI->isEnabled());
    onNextModalDialog<Vexlar3WifiWizard>([this](Vexlar3WifiWizard& wizard) {
        fake.waitForLine("WIFI-SCAN", kEventWaitMs);
        wizard.reject();
    });
    runCommand("actionConnect_to_WIFI");
    EXPECT_EQ(fake.count("WIFI-SCAN"), 1);
}
