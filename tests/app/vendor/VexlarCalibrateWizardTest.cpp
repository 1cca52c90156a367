// The Vexlar focus calibrations: the connection watch of page 0 and the job
// of page 4 on the real Vexlar 2 driver over a pty pair, the offset pages, and
// the window's command that reads and writes the controller's focus file.
#include "app/vendor/VendorWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "NextModalDialog.h"
#include "Screenshots.h"

#include "vendor/Vexlar2CalibrationJob.h"
#include "vendor/VexlarCalibrateWizard.h"

#include "context/MachineSession.h"

#include "base/LaserEvent.h"
#include "laser/gcode/Protocol_Vexlar2.h"
#include "laser/gcode/Protocol_Vexlar3.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace {

const QString vexlarDetectedText = QStringLiteral("Vexlar detected. You are ready to start the calibration process.");
const QString vexlarNotDetectedText = QStringLiteral("Vexlar not detected. Ensure it is turned on and connected via USB.");

QByteArray calibrationResource()
{
    QFile file(QStringLiteral(":/res/vexlar/vexlar2-calibration.gc"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The job's lines as the controller should get them, in order.
QList<QByteArray> calibrationJobLines(const QByteArray& job)
{
    QList<QByteArray> lines = job.split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    lines.removeAll(QByteArray());
    return lines;
}

// The same without the comment lines.
QList<QByteArray> calibrationCodeLines(const QByteArray& job)
{
    QList<QByteArray> lines;
    for (const QByteArray& line : calibrationJobLines(job))
        if (!line.startsWith(';'))
            lines << line;
    return lines;
}

class VexlarCalibration : public VendorMachine
{
protected:
    // The program's machine, whose driver the fixture connects.
    MachineSession machine;

    template <class Wizard>
    QAbstractButton* next(Wizard& wizard) const
    {
        return wizard.button(QWizard::NextButton);
    }
    static QString statusText(const QWizard& wizard)
    {
        return wizard.findChild<QLabel*>("lblConnectStatus")->text();
    }
    // Steps from page 0 to the page, as Next does.
    static void stepTo(QWizard& wizard, int page)
    {
        while (wizard.currentId() < page)
            wizard.next();
    }
    static QDoubleSpinBox* box(const QWizard& wizard, const char* name)
    {
        return wizard.findChild<QDoubleSpinBox*>(name);
    }

    // What the wizards handed over, each send in full.
    QList<QByteArray> sent;
    GCodeSender recorder = [this](const QByteArray& bytes) { sent << bytes; };
};

} // namespace

TEST_F(VexlarCalibration, NextOnPageZeroWaitsForTheConnection)
{
    useDriver<Protocol_Vexlar2>();
    appStartupRecord().connection = nullptr; // no transport yet
    Vexlar2CalibrateWizard wizard(recorder);
    EXPECT_TRUE(statusText(wizard).contains("Vexlar 2 not detected"));
    wizard.show();
    EXPECT_FALSE(next(wizard)->isEnabled()) << "not before the first tick either";
    EXPECT_EQ(statusText(wizard), vexlarNotDetectedText);
    QTest::qWait(600);
    EXPECT_FALSE(next(wizard)->isEnabled());

    appStartupRecord().connection = &serial;
    ASSERT_TRUE(QTest::qWaitFor([&] { return next(wizard)->isEnabled(); }, 3000));
    EXPECT_EQ(statusText(wizard), vexlarDetectedText);
    fake.unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next(wizard)->isEnabled(); }, 5000)) << "a drop disables Next again";
    EXPECT_EQ(statusText(wizard), vexlarNotDetectedText);
    ASSERT_TRUE(fake.replug());
    ASSERT_TRUE(driver->Connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return next(wizard)->isEnabled(); }, 5000));
    EXPECT_TRUE(saveScreenshot(wizard, "vexlar2-calibration-page0"));

    // Past page 0 the watch changes nothing.
    wizard.next();
    fake.unplug();
    ASSERT_TRUE(waitUntil([&] { return !serial.IsConnected(); }, 5000));
    QTest::qWait(600);
    EXPECT_TRUE(next(wizard)->isEnabled());
    // Back on page 0 the state shows at once.
    wizard.back();
    EXPECT_FALSE(next(wizard)->isEnabled());
    EXPECT_EQ(statusText(wizard), vexlarNotDetectedText);
}

TEST_F(VexlarCalibration, EnteringPageFourBurnsTheFocusTestForTheSupport)
{
    const QByteArray resource = calibrationResource();
    ASSERT_FALSE(resource.isEmpty());
    EXPECT_TRUE(resource.contains("\r\n"));
    EXPECT_EQ(resource.count("\r\n"), resource.count('\n')) << "CR LF line ends only";
    for (const QByteArray& line : calibrationJobLines(resource)) {
        if (line.startsWith(';')) {
            EXPECT_FALSE(line.contains('Z')) << "a comment the metal-tray rewrite would change: " << line.toStdString();
        }
    }

    const struct {
        int support;
        int raise; // added to every Z of the lines and labels
    } cases[] = {{0, 0}, {1, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.support);
        sent.clear();
        useDriver<Protocol_Vexlar2>();
        Vexlar2CalibrateWizard wizard([this](const QByteArray& bytes) {
            sent << bytes;
            sendGCode(currentProtocol(), bytes, true, false);
        });
        wizard.findChild<QComboBox*>("cbSupportHeight")->setCurrentIndex(c.support);
        wizard.show();
        stepTo(wizard, Vexlar2CalibrateWizard::EnablePage);
        EXPECT_TRUE(sent.isEmpty());
        wizard.next();
        ASSERT_EQ(sent.size(), 1);
        if (c.raise == 0) {
            EXPECT_EQ(sent.first(), resource) << "the resource unchanged";
        }
        ASSERT_TRUE(fake.waitForLine("M912", kEventWaitMs)) << joinedLines(commands());
        ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 10000));
        const QList<QByteArray> lines = commands();
        const auto z = [&c](int value) { return QByteArray::number(value + c.raise); };
        EXPECT_TRUE(lines.contains("G0 X218 Y136 Z" + z(0))) << joinedLines(lines);
        EXPECT_TRUE(lines.contains("G1 X282 Z" + z(16) + " F1000 S.80")) << joinedLines(lines);
        for (int k = 0; k <= 16; ++k) {
            const QByteArray start = "G0 X" + QByteArray::number(218 + 4 * k) + (k % 2 ? " Y155" : " Y140");
            EXPECT_TRUE(lines.contains(start + " Z" + z(k))) << "vertical line " << k;
        }
        EXPECT_FALSE(lines.contains("G0 Z66"));
        for (const QByteArray& line : QList<QByteArray>{"G0 Z50", "G0 X0 Y300", "M911 G4P0.5", "M912 G4P0.05"})
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        EXPECT_EQ(lines, calibrationCodeLines(sent.first())) << "every line of the job, in order";

        // Back to page 4 burns it again.
        wizard.back();
        wizard.next();
        EXPECT_EQ(sent.size(), 2);
        ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 10000));
        setCurrentProtocol(nullptr);
        driver.reset();
        serial.ClosePort();
        fake.clearRecord();
    }
}

TEST_F(VexlarCalibration, TheOffsetIsTheMeanOfTheThinnestLinesStoredOnNext)
{
    const struct {
        double vertical, horizontal;
        float stored;
        const char* label;
    } cases[] = {
        {2.0, 3.0, 2.5f, "Computed calibration value: 2.5 mm"},
        {2.5, 3.0, 2.75f, "Computed calibration value: 2.75 mm"},
        {-10.0, 15.0, 2.5f, "Computed calibration value: 2.5 mm"},
        {-0.1, 0.0, -0.05f, "Computed calibration value: -0.05 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        UserDevice device;
        Vexlar2CalibrateWizard wizard(recorder);
        wizard.device = &device;
        wizard.show();
        stepTo(wizard, Vexlar2CalibrateWizard::EnterPage);
        box(wizard, "sbCalibrateVertical")->setValue(c.vertical);
        box(wizard, "sbCalibrateHorizontal")->setValue(c.horizontal);
        EXPECT_EQ(wizard.findChild<QLabel*>("lblComputedCalibration")->text(), c.label);
        EXPECT_FALSE(device.Settings.contains("CalibrationZOffset")) << "stored only on Next";
        wizard.next();
        EXPECT_FLOAT_EQ(float(device.Settings.value("CalibrationZOffset").toDouble()), c.stored);
    }
}

TEST_F(VexlarCalibration, TheEntryPageStartsFromTheStoredOffset)
{
    UserDevice device;
    Vexlar2CalibrateWizard wizard(recorder);
    wizard.device = &device;
    wizard.show();
    stepTo(wizard, Vexlar2CalibrateWizard::EnterPage);
    EXPECT_EQ(box(wizard, "sbCalibrateVertical")->value(), 0.0);
    EXPECT_EQ(box(wizard, "sbCalibrateHorizontal")->value(), 0.0);
    EXPECT_EQ(wizard.findChild<QLabel*>("lblComputedCalibration")->text(), "Computed calibration value:")
        << "unchanged boxes leave the form's text";
    EXPECT_TRUE(saveScreenshot(wizard, "vexlar2-calibration-page4"));
    wizard.next();
    EXPECT_EQ(device.Settings.value("CalibrationZOffset").toDouble(), 0.0) << "created by Next";

    UserDevice stored;
    stored.Settings.insert("CalibrationZOffset", 1.5);
    Vexlar3CalibrateWizard pro(machine);
    pro.device = &stored;
    pro.show();
    stepTo(pro, Vexlar3CalibrateWizard::EnterPage);
    EXPECT_EQ(box(pro, "sbCalibrate")->value(), 1.5);
    EXPECT_TRUE(saveScreenshot(pro, "vexlar-pro-calibration-page3"));
}

TEST_F(VexlarCalibration, EveryPageIsShown)
{
    UserDevice device;
    Vexlar2CalibrateWizard vexlar2(recorder);
    vexlar2.device = &device;
    vexlar2.show();
    for (int page = 0; page <= Vexlar2CalibrateWizard::ReattachPage; ++page) {
        stepTo(vexlar2, page);
        EXPECT_TRUE(saveScreenshot(vexlar2, QStringLiteral("vexlar2-calibration-%1").arg(page)));
    }
    Vexlar3CalibrateWizard pro(machine);
    pro.device = &device;
    pro.show();
    for (int page = 0; page <= Vexlar3CalibrateWizard::EnterPage; ++page) {
        stepTo(pro, page);
        EXPECT_TRUE(saveScreenshot(pro, QStringLiteral("vexlar-pro-calibration-%1").arg(page)));
    }
}

TEST_F(VexlarCalibration, VexlarProStartsTheFocusCheckOnEveryEntryOfPageTwo)
{
    useDriver<Protocol_Vexlar3>();
    UserDevice device;
    Vexlar3CalibrateWizard wizard(machine);
    wizard.device = &device;
    wizard.show();
    stepTo(wizard, Vexlar3CalibrateWizard::CardPage);
    EXPECT_TRUE(commandsAfterAWhile().isEmpty()) << joinedLines(commands());
    wizard.next();
    ASSERT_TRUE(fake.waitForLine("M23 /system/focuscheck.bin", kEventWaitMs)) << joinedLines(commands());
    ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 3000));
    wizard.next();
    wizard.back();
    ASSERT_TRUE(fake.waitForLine("M23 /system/focuscheck.bin", kEventWaitMs, 2)) << joinedLines(commands());
    EXPECT_EQ(commandsAfterAWhile(), (QList<QByteArray>{"M23 /system/focuscheck.bin", "M23 /system/focuscheck.bin"}));
}

// --- The window's calibration command ---

namespace {

class VexlarCalibrationCommand : public VendorWindow
{
protected:
    void SetUp() override
    {
        appStartupRecord().settingsFolderCache = temp.path();
        VendorWindow::SetUp();
        appStartupRecord().settingsFolderCache = temp.path();
    }
    // The preferences file, removed before a command so that its saving shows.
    QString preferencesFile() const { return temp.filePath(QStringLiteral("prefs.ini")); }

    // Answers the wizard: the boxes of its entry page, then Finish (or a
    // rejection on the page after it).
    template <class Wizard>
    void answerWizard(std::function<void(Wizard&)> enter, bool finish)
    {
        onNextModalDialog<Wizard>([this, enter, finish](Wizard& wizard) {
            while (wizard.currentId() < Wizard::EnterPage)
                wizard.next();
            // The user reads the card once the burn is over: the Vexlar 2's job
            // to its last beep, the Pro's focus check started.
            const QByteArray lastLine =
                std::is_same_v<Wizard, Vexlar2CalibrateWizard> ? "M912" : "M23 /system/focuscheck.bin";
            EXPECT_TRUE(QTest::qWaitFor(
                [this, lastLine] { return fake.count(lastLine) == 1 && !currentProtocol()->IsBusy(); }, 20000));
            enter(wizard);
            if (finish) {
                while (wizard.nextId() != -1)
                    wizard.next();
                wizard.button(QWizard::FinishButton)->click();
            } else {
                wizard.next();
                wizard.reject();
            }
        });
    }

    static QJsonObject focusFile(const QByteArray& content)
    {
        return QJsonDocument::fromJson(content).object();
    }
};

} // namespace

TEST_F(VexlarCalibrationCommand, AnAcceptedVexlar2OffsetGoesToTheFocusFileAndThePreferences)
{
    connectDriver<Protocol_Vexlar2>();
    fake.putFile("/sd/focusdata.txt", "{\n    \"CalibrationZOffset\": 1.0\n}\n");
    double shownOnEntry = -99.0;
    answerWizard<Vexlar2CalibrateWizard>(
        [&shownOnEntry](Vexlar2CalibrateWizard& wizard) {
            shownOnEntry = wizard.findChild<QDoubleSpinBox*>("sbCalibrateVertical")->value();
            wizard.findChild<QDoubleSpinBox*>("sbCalibrateVertical")->setValue(2.0);
            wizard.findChild<QDoubleSpinBox*>("sbCalibrateHorizontal")->setValue(3.0);
        },
        true);
    QFile::remove(preferencesFile());
    runCommand("actionCalibrate_Your_Vexlar2");
    EXPECT_EQ(shownOnEntry, 1.0) << "the controller's offset, read before the wizard";
    EXPECT_EQ(focusFile(fake.file("/sd/focusdata.txt")), (QJsonObject{{"CalibrationZOffset", 2.5}}))
        << fake.file("/sd/focusdata.txt").toStdString();
    EXPECT_EQ(record.Settings.value("CalibrationZOffset").toDouble(), 2.5);
    EXPECT_TRUE(QFile::exists(preferencesFile())) << "the preferences file was written";
}

TEST_F(VexlarCalibrationCommand, ACancelledWizardKeepsTheRecordsValueAndWritesNoFile)
{
    connectDriver<Protocol_Vexlar2>();
    record.Settings.insert("CalibrationZOffset", 0.5);
    answerWizard<Vexlar2CalibrateWizard>(
        [](Vexlar2CalibrateWizard& wizard) {
            wizard.findChild<QDoubleSpinBox*>("sbCalibrateVertical")->setValue(2.0);
            wizard.findChild<QDoubleSpinBox*>("sbCalibrateHorizontal")->setValue(3.0);
        },
        false);
    const int payloadsBefore = fake.payloadCount();
    QFile::remove(preferencesFile());
    runCommand("actionCalibrate_Your_Vexlar2");
    EXPECT_EQ(record.Settings.value("CalibrationZOffset").toDouble(), 2.5) << "page 4's Next stored it";
    EXPECT_FALSE(fake.hasFile("/sd/focusdata.txt"));
    EXPECT_EQ(fake.payloadCount(), payloadsBefore);
    EXPECT_TRUE(QFile::exists(preferencesFile())) << "the preferences file was written";
}

TEST_F(VexlarCalibrationCommand, AFocusFileTheMachineCannotTakeIsSaidSoAndTheRecordKeepsTheValue)
{
    connectDriver<Protocol_Vexlar2>();
    answerWizard<Vexlar2CalibrateWizard>(
        [this](Vexlar2CalibrateWizard& wizard) {
            wizard.findChild<QDoubleSpinBox*>("sbCalibrateVertical")->setValue(2.0);
            wizard.findChild<QDoubleSpinBox*>("sbCalibrateHorizontal")->setValue(3.0);
            fake.unplug(); // the link goes before the file is written
        },
        true);
    MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("OK"))});
    runCommand("actionCalibrate_Your_Vexlar2");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Calibration"));
    EXPECT_TRUE(boxes.seen().first().text.contains(QStringLiteral("could not be written")));
    EXPECT_FALSE(fake.hasFile("/sd/focusdata.txt"));
    EXPECT_EQ(record.Settings.value("CalibrationZOffset").toDouble(), 2.5);
}

TEST_F(VexlarCalibrationCommand, AnAcceptedVexlarProOffsetGoesToTheSystemFocusFile)
{
    connectDriver<Protocol_Vexlar3>();
    answerWizard<Vexlar3CalibrateWizard>(
        [](Vexlar3CalibrateWizard& wizard) { wizard.findChild<QDoubleSpinBox*>("sbCalibrate")->setValue(-3.5); }, true);
    runCommand("actionCalibrate_Your_Vexlar2");
    EXPECT_EQ(focusFile(fake.file("/system/focusdata.txt")), (QJsonObject{{"CalibrationZOffset", -3.5}}));
}
