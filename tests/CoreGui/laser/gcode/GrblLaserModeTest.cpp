#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "base/UserQuestions.h"
#include "laser/gcode/GrblLaserMode.h"
#include "laser/gcode/Protocol_GRBL.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(GrblLaserMode, ValueTexts)
{
    const struct {
        std::optional<QByteArray> text;
        GrblLaserMode mode;
    } rows[] = {
        {QByteArray("0"), GrblLaserMode::Off},  {QByteArray("1"), GrblLaserMode::On},
        {QByteArray("1.000"), GrblLaserMode::On}, {std::nullopt, GrblLaserMode::Unknown},
        {QByteArray(""), GrblLaserMode::Unknown}, {QByteArray("x"), GrblLaserMode::Unknown},
        {QByteArray("2"), GrblLaserMode::Unknown}, {QByteArray("0x"), GrblLaserMode::Unknown},
    };
    for (const auto& row : rows)
        EXPECT_EQ(grblLaserModeOf(row.text), row.mode) << (row.text ? row.text->constData() : "(missing)");
}

TEST(GrblLaserMode, VersionsBeforeOnePointOneHaveNone)
{
    const struct {
        const char* name;
        bool predates;
    } rows[] = {
        {"Grbl 0.9j", true}, {"Grbl 1.0c", true},  {"Grbl 1.1f", false}, {"Grbl 1.1h", false},
        {"Grbl 1.2", false}, {"Grbl 2.0", false},  {"", false},          {"Smoothie", false},
        {"Grbl x", false},   {"Grbl 1.", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(grblPredatesLaserMode(row.name), row.predates) << row.name;
}

TEST(GrblLaserMode, CommandsThatMayChangeIt)
{
    const struct {
        const char* text;
        bool changes;
    } rows[] = {
        {"$32=0\n", true},          {"$32=1", true},           {"G0 X1\n $ 3 2 = 0\n", true},
        {"$rst=*\n", true},         {"$RST=$\n", true},        {"G1 X1\r\n$32=0\r\n", true},
        {"$$\n", false},            {"$33=1000\n", false},     {"$320=1\n", false},
        {"G1 X1 ; $32=0\n", false}, {"(set $32=0 first)\n", false}, {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(mayChangeGrblLaserMode(row.text), row.changes) << row.text;
}

TEST(GrblLaserMode, OneWarningInTheQuestion)
{
    EXPECT_EQ(grblLaserModeOffWarning(), "Laser mode is off on this GRBL controller ($32=0): the laser would stay "
                                         "on during rapid moves.");
    EXPECT_EQ(grblLaserModeOffQuestion(), grblLaserModeOffWarning() + " Turn laser mode on ($32=1) and start?");
}

namespace {

struct AskedQuestion {
    QString title;
    QString text;
    bool askYesNo = false;
    bool defaultYes = true;
};

const QList<QByteArray> jobLines{"G0 X10Y10", "G1 X20S200F6000", "G0 X40", "G1 X50"};

QByteArray jobText() { return jobLines.join('\n') + '\n'; }

const QByteArray fenceLine("G4 P0");

// A connected GRBL-family driver whose user questions the test answers.
template <class Driver>
class LaserModeGuard : public ConnectedDriver<Driver>
{
protected:
    void SetUp() override
    {
        ConnectedDriver<Driver>::SetUp();
        this->record.HomeOnStartup = false;
        setWarningMessageHandler([this](const QString& title, const QString& text, bool askYesNo, bool defaultYes) {
            asked.append({title, text, askYesNo, defaultYes});
            return askYesNo ? answer : true;
        });
    }

    void TearDown() override
    {
        setWarningMessageHandler(nullptr);
        ConnectedDriver<Driver>::TearDown();
    }

    // Connected and idle, counting laserModeChanged from the start; the
    // controller's record is cleared afterwards.
    void connectIdle()
    {
        this->connect(false, [this](Driver& made) {
            QObject::connect(&made, &Protocol_GCode::laserModeChanged, [this] { ++changes; });
        });
        ASSERT_TRUE(this->waitForIdle());
        // The connect queries may still be on their way to the controller
        // when the driver turns idle; once the fence is acknowledged they have
        // all arrived and the cleared record starts empty. A driver still busy
        // with its last connect query refuses the fence, so it is sent again.
        ASSERT_TRUE(waitUntil([this] { return sendFence(); }, 10000));
        ASSERT_TRUE(this->waitForIdle());
        this->fake.clearRecord();
    }

    int startJob() { return this->driver->SendJob(jobText(), 0, false); }

    // The job goes out as it is, with no question and no read before it.
    void expectJobRunsUnasked()
    {
        ASSERT_EQ(startJob(), TransferOk);
        ASSERT_TRUE(waitForJobEnd());
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(linesReceived(), jobLines);
    }

    // A command whose acknowledgement shows that everything sent before it has arrived.
    bool sendFence() { return this->driver->SendCommand(fenceLine + '\n', true); }

    bool waitForJobEnd()
    {
        return waitUntil([&] { return this->driver->done.load() && !this->driver->IsBusy(); }, 10000);
    }

    QList<QByteArray> linesReceived() const
    {
        QList<QByteArray> lines = this->fake.lines();
        lines.removeAll(QByteArray());
        return lines;
    }

    bool answer = false;
    QList<AskedQuestion> asked;
    std::atomic<int> changes{0};
};

class GrblLaserModeGuard : public LaserModeGuard<Protocol_GRBL>
{
};

class GrblM3LaserModeGuard : public LaserModeGuard<Protocol_GRBL_M3>
{
};

} // namespace

TEST_F(GrblLaserModeGuard, OffIsWarnedAtConnectAndNoRefusesTheJobAfterTheQueryAlone)
{
    fake.setGrblSetting(32, "0");
    connectIdle();
    EXPECT_TRUE(waitUntil([&] { return messagesAt(MsgError).contains(grblLaserModeOffWarning()); }));
    EXPECT_TRUE(driver->laserModeOff()) << "the device settings show the warning";
    EXPECT_EQ(changes.load(), 1);

    answer = false;
    EXPECT_EQ(startJob(), TransferNothingDone);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, grblLaserModeTitle());
    EXPECT_EQ(asked[0].text, grblLaserModeOffQuestion());
    EXPECT_TRUE(asked[0].askYesNo);
    EXPECT_FALSE(asked[0].defaultYes) << "the safe answer is the default";
    ASSERT_TRUE(sendFence());
    EXPECT_EQ(linesReceived(), (QList<QByteArray>{"$$", fenceLine})) << "nothing but the query";
    EXPECT_EQ(fake.grblSetting(32), "0");
    EXPECT_TRUE(driver->laserModeOff());
    EXPECT_FALSE(driver->IsBusy());
}

TEST_F(GrblLaserModeGuard, YesTurnsLaserModeOnAndRunsTheJob)
{
    fake.setGrblSetting(32, "0");
    connectIdle();
    answer = true;
    ASSERT_EQ(startJob(), TransferOk);
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(fake.grblSetting(32), "1");
    EXPECT_EQ(linesReceived(), (QList<QByteArray>{"$$", "$32=1", "$$"} + jobLines)) << "read, turn on, confirm, run";
    EXPECT_FALSE(driver->laserModeOff());
    EXPECT_EQ(driver->laserMode(), GrblLaserMode::On);
    EXPECT_EQ(changes.load(), 2) << "off at connect, on after the change";

    fake.clearRecord();
    ASSERT_EQ(startJob(), TransferOk);
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_EQ(linesReceived(), jobLines) << "known on: no second read";
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(GrblLaserModeGuard, OnAsksNothingAndReadsNothingMore)
{
    connectIdle();
    EXPECT_EQ(driver->laserMode(), GrblLaserMode::On);
    expectJobRunsUnasked();
    EXPECT_TRUE(messagesAt(MsgError).isEmpty());
}

namespace {
struct UnreadableListing {
    const char* name;
    QList<QByteArray> reply;
};

class GrblUnreadableLaserMode : public LaserModeGuard<Protocol_GRBL>,
                                public ::testing::WithParamInterface<UnreadableListing>
{
};
} // namespace

// A missing or malformed value is not "off": the job runs, with a warning.
TEST_P(GrblUnreadableLaserMode, WarnsButDoesNotBlock)
{
    fake.setReply("$$", GetParam().reply);
    connectIdle();
    EXPECT_TRUE(waitUntil([&] { return messagesAt(MsgError).contains(grblLaserModeUnknownWarning()); }));
    EXPECT_EQ(driver->laserMode(), GrblLaserMode::Unknown);
    EXPECT_FALSE(driver->laserModeOff());

    received.clear();
    ASSERT_EQ(startJob(), TransferOk);
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(linesReceived(), QList<QByteArray>{"$$"} + jobLines) << "unknown is read again before each job";
    EXPECT_TRUE(messagesAt(MsgError).contains(grblLaserModeUnknownWarning()));
}

INSTANTIATE_TEST_SUITE_P(Listings, GrblUnreadableLaserMode,
                         ::testing::Values(UnreadableListing{"Missing", {"$0=10", "$100=80.000", "ok"}},
                                           UnreadableListing{"Malformed", {"$0=10", "$32=on", "ok"}},
                                           UnreadableListing{"Empty", {"$0=10", "$32=", "ok"}},
                                           UnreadableListing{"OutOfRange", {"$0=10", "$32=2", "ok"}},
                                           UnreadableListing{"Refused", {"error:8"}}),
                         [](const ::testing::TestParamInfo<UnreadableListing>& info) { return info.param.name; });

TEST_F(GrblLaserModeGuard, AFailedReadKeepsAKnownOff)
{
    fake.setGrblSetting(32, "0");
    connectIdle();
    // The listing at connect is read on the stream thread; wait for its verdict.
    ASSERT_TRUE(waitUntil([&] { return driver->laserModeOff(); }));
    fake.setReply("$$", {"error:8"});
    EXPECT_EQ(startJob(), TransferNothingDone);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(driver->laserModeOff());
}

TEST_F(GrblLaserModeGuard, AChangeTheControllerRefusesStopsTheJob)
{
    fake.setGrblSetting(32, "0");
    connectIdle();
    fake.setReply("$32=1", {"error:3"});
    answer = true;
    // Told once, in its own box: the caller shows no second one.
    EXPECT_EQ(startJob(), TransferNothingDone);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].text, grblLaserModeNotTurnedOn());
    EXPECT_FALSE(asked[1].askYesNo);
    ASSERT_TRUE(sendFence());
    EXPECT_EQ(linesReceived(), (QList<QByteArray>{"$$", "$32=1", fenceLine}));
    EXPECT_TRUE(driver->laserModeOff());
}

// A controller that stops answering, before the question or after Yes: one
// box says so, and "$32=1" goes out only when the read before it was answered.
TEST_F(GrblLaserModeGuard, ASilentControllerIsToldOnceAsNoAnswer)
{
    fake.setGrblSetting(32, "0");
    connectIdle();
    ASSERT_TRUE(waitUntil([&] { return driver->laserModeOff(); }));
    fake.setReply("$$", {});
    shortCommandWaits();
    answer = true;
    EXPECT_EQ(startJob(), TransferNothingDone);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, grblLaserModeNoAnswer());
    EXPECT_FALSE(asked[0].askYesNo);
    EXPECT_EQ(fake.count("$32=1"), 0) << "never sent, so never said to have failed";
}

TEST_F(GrblLaserModeGuard, ASilentAnswerToTheChangeIsToldOnceAsNoAnswer)
{
    fake.setGrblSetting(32, "0");
    connectIdle();
    ASSERT_TRUE(waitUntil([&] { return driver->laserModeOff(); }));
    fake.setReply("$32=1", {});
    shortCommandWaits();
    answer = true;
    EXPECT_EQ(startJob(), TransferNothingDone);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, grblLaserModeOffQuestion());
    EXPECT_EQ(asked[1].text, grblLaserModeNoAnswer());
    EXPECT_EQ(fake.count("$32=1"), 1);
}

// What the user sends may turn it off again: the next job reads it anew.
TEST_F(GrblLaserModeGuard, AConsoleChangeIsReadBeforeTheNextJob)
{
    connectIdle();
    ASSERT_TRUE(driver->SendCommand("$32=0\n", true));
    ASSERT_EQ(fake.grblSetting(32), "0");
    fake.clearRecord();
    answer = false;
    EXPECT_EQ(startJob(), TransferNothingDone);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(linesReceived(), QList<QByteArray>{"$$"});
}

// Turned on in the controller-settings editor: its read-back clears the warning.
TEST_F(GrblLaserModeGuard, TheSettingsEditorsReadRenewsIt)
{
    fake.setGrblSetting(32, "0");
    connectIdle();
    ASSERT_TRUE(waitUntil([&] { return driver->laserModeOff(); }));
    ASSERT_TRUE(driver->WriteMachineSettings({{32, true}}));
    QMap<int, QVariant> values;
    ASSERT_TRUE(driver->ReadMachineSettings(values));
    EXPECT_TRUE(values.value(32).toBool());
    EXPECT_EQ(driver->laserMode(), GrblLaserMode::On);
    EXPECT_EQ(changes.load(), 2);
    fake.clearRecord();
    expectJobRunsUnasked();
}

TEST_F(GrblLaserModeGuard, WithoutTheSettingsFetchTheFirstJobReadsIt)
{
    record.Settings.insert("AllowSettingsFetch", false);
    fake.setGrblSetting(32, "0");
    connectIdle();
    EXPECT_EQ(driver->laserMode(), GrblLaserMode::Unknown);
    EXPECT_TRUE(messagesAt(MsgError).isEmpty()) << "nothing was read, so nothing is claimed";
    EXPECT_EQ(startJob(), TransferNothingDone);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(driver->laserModeOff());
}

TEST_F(GrblLaserModeGuard, GrblBeforeOnePointOneIsNotChecked)
{
    fake.setWelcome("Grbl 0.9j ['$' for help]");
    fake.setGrblSetting(32, "0");
    connectIdle();
    expectJobRunsUnasked();
    EXPECT_FALSE(messagesAt(MsgError).contains(grblLaserModeOffWarning()));
    EXPECT_EQ(driver->laserMode(), GrblLaserMode::Unknown);
}

TEST_F(GrblLaserModeGuard, MachineControlIsNotChecked)
{
    fake.setGrblSetting(32, "0");
    connectIdle();
    ASSERT_EQ(driver->SendJob("G0 X1\n", 0, true), TransferOk);
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(linesReceived(), QList<QByteArray>{"G0 X1"});
}

// The constant-power driver switches the beam off (M5) before every rapid itself.
TEST_F(GrblM3LaserModeGuard, ConstantPowerProgramsAreNotChecked)
{
    fake.setGrblSetting(32, "0");
    connectIdle();
    expectJobRunsUnasked();
    EXPECT_FALSE(driver->laserModeOff());
}

namespace {
class GrblFileWithoutConnection : public GCodeJobFixture
{
};
} // namespace

// Saving without a connection writes the program the job writer makes: the
// guard adds nothing to files (their rapids carry S0 of their own).
TEST_F(GrblFileWithoutConnection, IsByteForByteTheWrittenProgram)
{
    record.Settings.insert("EnableUserFinish", false);
    CutSetting* cut = addLayer("C00", CutType_Cut, 100.0f, 20.0f);
    addPath(cut, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}, true);
    addPath(cut, {{40, 10}, {50, 10}, {50, 20}}, false);
    CutSetting* scan = addLayer("C01", CutType_Scan, 200.0f, 50.0f);
    addRows(scan, {{{60, 50}, {70, 50}}, {{70, 50.1f}, {60, 50.1f}}});
    job.originMode = JobSettings::AbsoluteCoords;
    Protocol_GRBL grbl;
    grbl.ApplySettings(&record);
    QByteArray out;
    ASSERT_TRUE(grbl.GenerateCuts(cuts, job, out, true));
    const QByteArray expected = titleLine() +
        "\n; GRBL device profile, absolute coords\n; Bounds: X10 Y10 to X70 Y50.1\nG00 G17 G40 G21 G54\nG90\nM4\n"
        "; Cut @ 100 mm/sec, 20% power\nM9\nG0 X10Y10S0\n; Layer C00\nG1 X20S200F6000\nG1 Y20\nG1 X10\nG1 Y10\n"
        "G0 X40S0\nG1 X50S200\nG1 Y20\n; Scan @ 200 mm/sec, 50% power\nM9\nG0 X60Y50S0\n; Layer C01\nG91\n"
        "G1 X10F12000S500\nG1 Y0.1S0\nG1 X-10S500\nG90\nM9\nG1 S0\nM5\nG90\nM2\n";
    EXPECT_EQ(out, expected);
}

// A stock board restores its defaults and greets before the port opens, and
// answers the connect's first line late (the wake-up line that went out
// before the greeting was read): its answer is no reply to a later command,
// so the settings read at connect is whole and Yes turns laser mode on.
TEST_F(GrblLaserModeGuard, AStockBoardThatGreetedBeforeTheConnectIsReadRight)
{
    fake.stop();
    fake.useStockGrbl(300);
    ASSERT_TRUE(fake.start());
    connectIdle();
    EXPECT_EQ(driver->laserMode(), GrblLaserMode::Off) << "the connect's own listing says $32=0";
    EXPECT_EQ(driver->streamThread()->controllerSettings().value(130), 200.0f);
    answer = true;
    ASSERT_EQ(startJob(), TransferOk);
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(fake.grblSetting(32), "1");
    EXPECT_EQ(linesReceived().mid(0, 3), (QList<QByteArray>{"$$", "$32=1", "$$"})) << "read, turn on, confirm";
    EXPECT_EQ(driver->laserMode(), GrblLaserMode::On);
}
