#include "window/DeviceNotices.h"
#include "ui_DeviceSettingsDialog.h"

#include "app/PreferencesFixture.h"
#include "app/context/FakeAppContext.h"
#include "app/window/ScriptedWindowDriver.h"

#include "FakeGcodeController.h"
#include "GrblOnFake.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "job/JobSettings.h"

#include <cmath>
#include <limits>

#include <QDialog>

#include <gtest/gtest.h>

namespace {

// The notices with every box answered by the test and the pages recorded.
class DeviceNoticesTest : public PreferencesFixture, public DeviceNoticeHost
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        notices = std::make_unique<DeviceNotices>(context, *this);
        QObject::connect(notices.get(), &DeviceNotices::reselectDeviceRequested, [this] { ++reselected; });
        device.Width = 400.0f;
        device.Height = 300.0f;
        appStartupRecord().device = &device;
        context.device = &device; // the context's current machine
        setCurrentProtocol(&driver);
    }
    int askCritical(const QString& title, const QString& text, const QString& first, const QString& second,
                    const QString& third, int) override
    {
        asked << title;
        lastText = text;
        buttons = {first, second, third};
        return answer;
    }
    int askWarning(const QString& title, const QString& text, const QString& first, const QString& second,
                   const QString& third, int defaultCode) override
    {
        return askCritical(title, text, first, second, third, defaultCode);
    }
    bool askWarningTwoWay(const QString& title, const QString& text, const QString& first, const QString& second,
                          bool) override
    {
        asked << title;
        lastText = text;
        buttons = {first, second};
        return answer == 0;
    }
    bool askWarningYesNo(const QString& title, const QString& text, bool) override
    {
        asked << title;
        lastText = text;
        return sure;
    }
    void showWaitingWarning(const QString& title, const QString& text, const QStringList& offered,
                            std::function<void(int)> answered) override
    {
        asked << title;
        lastText = text;
        buttons = offered;
        if (holdAnswer)
            waiting = std::move(answered);
        else
            answered(answer);
    }
    void raiseWaitingWarning() override { ++raised; }
    bool openDocs(const QString& key) override
    {
        pages << key;
        return true;
    }
    int startFromMode(const AppContext&) const override { return startFrom; }
    std::optional<QSizeF> travel(const AppContext&) const override { return reportedTravel; }

    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        context.device = nullptr;
        PreferencesFixture::TearDown();
    }

    FakeAppContext context; // the program's driver, units and preferences
    std::unique_ptr<DeviceNotices> notices;
    ScriptedWindowDriver driver;
    UserDevice device;
    int answer = 0;
    bool sure = false;
    int startFrom = JobSettings::CurrentPosition;
    std::optional<QSizeF> reportedTravel;
    int reselected = 0;
    bool holdAnswer = false; // the waiting warning keeps its answer until the test gives it
    std::function<void(int)> waiting;
    int raised = 0;
    QStringList asked;
    QStringList buttons;
    QString lastText;
    QStringList pages;
};

TEST_F(DeviceNoticesTest, Alarm2HelpAnswers)
{
    struct Case {
        int startFrom;
        int answer;
        QStringList pages;
        bool helperAfter;
        int boxes;
    };
    const Case cases[] = {
        {JobSettings::AbsoluteCoords, 0, {}, true, 0},
        {JobSettings::CurrentPosition, 0, {"CoordinatesOrigin"}, true, 1},
        {JobSettings::UserOrigin, 1, {}, true, 1},
        {JobSettings::UserOrigin, 2, {}, false, 1}, // "Don't ask again", also Escape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startFrom * 10 + c.answer);
        prefs->ShowAlarm2Helper = true;
        startFrom = c.startFrom;
        answer = c.answer;
        asked.clear();
        pages.clear();
        notices->ShowAlarm2Help();
        EXPECT_EQ(asked.size(), c.boxes);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(prefs->ShowAlarm2Helper, c.helperAfter);
    }
    EXPECT_EQ(buttons, (QStringList{"Yes", "No", "Don't ask again"}));
}

TEST_F(DeviceNoticesTest, ConnectionLostNeverAgainClearsItsHelper)
{
    answer = 2;
    notices->ShowConnectionLostHelp();
    EXPECT_EQ(asked, QStringList{"Connection Lost - Common hardware issue"});
    EXPECT_FALSE(prefs->ShowConnectionLostHelper);
    EXPECT_TRUE(prefs->ShowAlarm2Helper);
}

TEST_F(DeviceNoticesTest, SizeMismatchUpdateTakesTheSwappedTravel)
{
    controlUnits().setMode(0);
    writeJsonBool(device.Settings, QLatin1StringView("SwapXYOutput"), true);
    reportedTravel = QSizeF(280.0, 380.0);
    answer = 0;
    notices->ShowMachineSizeMismatch();
    EXPECT_EQ(asked, QStringList{"Device Size Mismatch"});
    EXPECT_EQ(buttons.first(), "Update Device Settings");
    EXPECT_TRUE(lastText.contains("400.000mm x 300.000mm")) << lastText.toStdString();
    EXPECT_TRUE(lastText.contains("380.000mm x 280.000mm")) << lastText.toStdString();
    EXPECT_FLOAT_EQ(device.Width, 380.0f);
    EXPECT_FLOAT_EQ(device.Height, 280.0f);
    EXPECT_EQ(reselected, 1);
}

TEST_F(DeviceNoticesTest, SizeMismatchOffersNoUpdateForUnsetOrBrokenTravel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const QSizeF& bad : {QSizeF(0, 0), QSizeF(0, 300), QSizeF(-400, 300), QSizeF(nan, 300), QSizeF(400, inf)}) {
        SCOPED_TRACE(bad.width());
        reportedTravel = bad;
        answer = 0; // the first button, whatever it is
        buttons.clear();
        pages.clear();
        notices->ShowMachineSizeMismatch();
        EXPECT_FALSE(buttons.contains("Update Device Settings"));
        EXPECT_EQ(pages, QStringList{"MachineSizeMismatch"});
        EXPECT_FLOAT_EQ(device.Width, 400.0f);
        EXPECT_FLOAT_EQ(device.Height, 300.0f);
        EXPECT_EQ(reselected, 0);
    }
}

TEST_F(DeviceNoticesTest, SizeMismatchIgnoreTurnsTheSettingsFetchOffWhenSure)
{
    reportedTravel = QSizeF(300, 200);
    answer = 2;
    sure = false;
    notices->ShowMachineSizeMismatch();
    EXPECT_EQ(pages, QStringList{"MachineSizeMismatch"});
    EXPECT_FALSE(device.Settings.contains("AllowSettingsFetch"));
    sure = true;
    notices->ShowMachineSizeMismatch();
    EXPECT_EQ(device.Settings.value("AllowSettingsFetch").toBool(true), false);
    // The confirmation names the box as Device Settings shows it.
    QDialog settings;
    Ui::DeviceSettingsDialog form;
    form.setupUi(&settings);
    EXPECT_TRUE(lastText.contains(QStringLiteral("disable %1.").arg(form.cbFetchSettingsOnConnect->text())))
        << lastText.toStdString();

    // Nothing is asked before the driver has reported its travel.
    asked.clear();
    reportedTravel.reset();
    notices->ShowMachineSizeMismatch();
    EXPECT_TRUE(asked.isEmpty());
}

// Ignore and Yes turn the checks off for good: a later mismatch (a listing
// read for a job's laser-mode check, a reconnect) asks nothing.
TEST_F(DeviceNoticesTest, SizeMismatchIgnoredStaysIgnored)
{
    reportedTravel = QSizeF(200, 200);
    answer = 2;
    sure = true;
    notices->ShowMachineSizeMismatch();
    ASSERT_EQ(asked, (QStringList{"Device Size Mismatch", "Are you sure?"}));
    notices->ShowMachineSizeMismatch();
    notices->ShowMachineSizeMismatch();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FLOAT_EQ(device.Width, 400.0f);
}

// The notice waits beside the window: one at a time, raised when Start asks
// for it, and one closed without an answer (Escape of the program's end)
// changes nothing and opens nothing.
TEST_F(DeviceNoticesTest, SizeMismatchWaitsForItsAnswerAndAClosedOneDoesNothing)
{
    reportedTravel = QSizeF(200, 200);
    holdAnswer = true;
    EXPECT_FALSE(notices->raiseSizeNotice());
    notices->ShowMachineSizeMismatch();
    notices->ShowMachineSizeMismatch();
    EXPECT_EQ(asked, QStringList{"Device Size Mismatch"}) << "one notice at a time";
    EXPECT_TRUE(notices->sizeNoticeWaiting());
    EXPECT_TRUE(notices->raiseSizeNotice());
    EXPECT_EQ(raised, 1);
    ASSERT_TRUE(waiting);
    std::exchange(waiting, {})(-1);
    EXPECT_FALSE(notices->sizeNoticeWaiting());
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_FLOAT_EQ(device.Width, 400.0f);
    EXPECT_EQ(reselected, 0);
    EXPECT_FALSE(device.Settings.contains("AllowSettingsFetch"));

    // An answer that arrives after the device was switched is not about the new one.
    notices->ShowMachineSizeMismatch();
    ASSERT_TRUE(waiting);
    UserDevice other;
    other.Width = 300.0f;
    appStartupRecord().device = &other;
    context.device = &other; // the context's current machine
    std::exchange(waiting, {})(0);
    EXPECT_FLOAT_EQ(other.Width, 300.0f);
    EXPECT_EQ(reselected, 0);
}

// The notices over a GRBL driver on the fake controller, its current driver.
class SizeNoticeOnGrbl : public DeviceNoticesTest
{
protected:
    void SetUp() override
    {
        DeviceNoticesTest::SetUp();
        ASSERT_TRUE(fake.start());
        device.HomeOnStartup = false;
        device.Settings.insert("EnableDTR", true); // no settling pause after opening
        ASSERT_NO_FATAL_FAILURE(connectGrblToFake(grbl, device, serial, fake));
    }
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        grbl.stopThreads();
        serial.ClosePort();
        DeviceNoticesTest::TearDown();
    }

    FakeGcodeController fake;
    Connection_Serial_Async serial;
    Protocol_GRBL grbl;
};

// Ignore and Yes say they turn the fetch on connect off: so it is from then
// on, at the driver's next reconnect of this run too, not at the next start.
TEST_F(SizeNoticeOnGrbl, IgnoreTurnsTheFetchOffForTheNextReconnectOfThisRun)
{
    ASSERT_EQ(fake.count("$$"), 1) << "the connect read the listing";
    reportedTravel = QSizeF(200, 200);
    answer = 2; // Ignore
    sure = true;
    notices->ShowMachineSizeMismatch();
    ASSERT_EQ(asked, (QStringList{"Device Size Mismatch", "Are you sure?"}));
    fake.clearRecord();
    fake.unplug();
    ASSERT_TRUE(waitUntil([&] { return !grbl.IsConnected(); }));
    ASSERT_TRUE(fake.replug());
    ASSERT_TRUE(fake.waitForLine("$#", kEventWaitMs)) << "the reconnect's queries ran";
    EXPECT_EQ(fake.count("$$"), 0) << fake.lines().join(" | ").toStdString();
}

TEST_F(DeviceNoticesTest, WorkOffsetWarningIgnoreIsRemembered)
{
    answer = 1;
    notices->ShowWorkpieceOffsetsWarning();
    EXPECT_EQ(asked, QStringList{"Workpiece Coordinate Offsets Defined"});
    EXPECT_EQ(device.Settings.value("ShowG54Warning").toBool(true), false);
    notices->ShowWorkpieceOffsetsWarning();
    EXPECT_EQ(asked.size(), 1);
}

} // namespace
