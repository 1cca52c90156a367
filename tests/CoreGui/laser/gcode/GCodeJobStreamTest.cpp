#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "base/UserQuestions.h"
#include "laser/framework/KeepAwake.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <atomic>
#include <functional>

namespace {
std::atomic<int> awakeRequests{0};
std::atomic<int> awakeReleases{0};

void countKeepAwake(bool jobEnded) { ++(jobEnded ? awakeReleases : awakeRequests); }

// Numbered lines of `width` bytes (without the line feed), so each is unique.
QList<QByteArray> jobLines(int count, int width = 30)
{
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i) {
        QByteArray line = "G1 X" + QByteArray::number(i) + " Y1 ";
        lines << line.leftJustified(width, 'S', true);
    }
    return lines;
}

QByteArray jobText(const QList<QByteArray>& lines) { return lines.join('\n') + '\n'; }

// GRBL with a 128-byte receive buffer, reported as such.
class GrblJob : public ConnectedDriver<Protocol_GRBL>
{
protected:
    void SetUp() override
    {
        ConnectedDriver::SetUp();
        fake.setReply("$I", {"[VER:1.1h.20190825:]", "[OPT:VNM,35,128]", "ok"});
        fake.setReceiveBuffer(128);
        record.HomeOnStartup = false;
        setKeepAwakeHandler(countKeepAwake);
        awakeRequests = 0;
        awakeReleases = 0;
    }
    void TearDown() override
    {
        setKeepAwakeHandler(nullptr);
        ConnectedDriver::TearDown();
    }

    // Without the status poll; replyLimitMs: how long an unproven end waits
    // for an answer too many (0: the driver's own).
    void connectIdle(int replyLimitMs = 0)
    {
        connect(false, [replyLimitMs](Protocol_GRBL& grbl) {
            GCodeTiming timing = grbl.commandTiming();
            if (replyLimitMs > 0)
                timing.replyLimitMs = replyLimitMs;
            grbl.setTiming(timing);
        });
        ASSERT_TRUE(waitForIdle());
        ASSERT_EQ(driver->streamThread()->bufferSize(), 128);
        fake.clearRecord();
    }

    bool waitForJobEnd(int timeoutMs = 60000)
    {
        return waitUntil([&] { return driver->done.load() && !driver->IsBusy(); }, timeoutMs);
    }

    // Hands the lines over as one job to a controller that takes a line every
    // lineIntervalMs; true once the controller has line `seen`.
    bool startJob(const QList<QByteArray>& lines, int lineIntervalMs, int seen)
    {
        fake.setReceiveBuffer(128, lineIntervalMs);
        return driver->SendJob(jobText(lines), 0, false) == TransferOk && fake.waitForLine(lines.at(seen), kEventWaitMs);
    }

    // What the controller received without the status and empty lines and
    // the queries that prove the stream's count.
    QList<QByteArray> jobLinesReceived() const
    {
        QList<QByteArray> lines = fake.lines();
        lines.removeAll(QByteArray());
        lines.removeAll(QByteArray("$G"));
        return lines;
    }
};

class MarlinJob : public ConnectedDriver<Protocol_Marlin>
{
protected:
    MarlinJob() : ConnectedDriver(FakeGcodeController::Firmware::Marlin) {}
};
} // namespace

TEST_F(GrblJob, StreamsEveryLineInOrderWithinTheControllerBuffer)
{
    connectIdle();
    fake.setReceiveBuffer(128, 1);
    QList<QByteArray> lines = jobLines(150);
    // "$" lines take buffer room and get an "ok" like any other line; a line
    // longer than the buffer goes alone; layer comments only show.
    lines.insert(20, "$H");
    lines.insert(60, "(" + QByteArray(150, 'c') + ")");
    QByteArray text = jobText(lines);
    text.insert(0, "; Layer Cut 1\n");
    ASSERT_EQ(driver->SendJob(text, 0, false), TransferOk);
    ASSERT_TRUE(waitForJobEnd());

    EXPECT_EQ(jobLinesReceived(), lines);
    EXPECT_EQ(fake.overflowBytes(), 0) << "the controller's buffer overflowed";
    EXPECT_LE(fake.maxBuffered(), 128);
    EXPECT_GT(fake.maxBuffered(), 90) << "the buffer is kept filled";
    EXPECT_TRUE(driver->lastReplyOk.load());
    EXPECT_TRUE(messagesAt(MsgStatus).contains("Layer Cut 1"));
    EXPECT_TRUE(messagesAt(MsgStatus).filter("Stream completed in 0:").size() == 1);
    EXPECT_TRUE(messagesAt(MsgControllerError).isEmpty());
    EXPECT_EQ(awakeRequests.load(), 1);
    EXPECT_EQ(awakeReleases.load(), 1);
    EXPECT_FLOAT_EQ(driver->GetJobProgress(), 1.0f);
    EXPECT_FLOAT_EQ(driver->GetJobElapsedTime(), -1.0f);
}

// Idle means nothing outstanding: from the hand-over, before the thread has
// taken the job, until the controller has the last line (its answers then
// end the job), and again after the end.
TEST_F(GrblJob, AJobIsNotIdleFromItsHandOverToItsEnd)
{
    connectIdle();
    ASSERT_TRUE(driver->IsIdle());
    fake.setReceiveBuffer(128, 20);
    const QList<QByteArray> lines = jobLines(20);
    ASSERT_EQ(driver->SendJob(jobText(lines), 0, false), TransferOk);
    int idleSamples = 0;
    const QDeadlineTimer hang(kEventWaitMs);
    while (!fake.lines().contains(lines.last()) && !hang.hasExpired()) {
        if (driver->IsIdle())
            ++idleSamples;
        QThread::yieldCurrentThread();
    }
    ASSERT_FALSE(hang.hasExpired()) << "the last line never came";
    EXPECT_EQ(idleSamples, 0) << "idle while the job was handed over or running";
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_EQ(jobLinesReceived(), lines);
    EXPECT_TRUE(waitUntil([&] { return driver->IsIdle(); }, kEventWaitMs));
}

// Four lines of 31 bytes fill 124 of 128. The room the first answer frees
// stays counted until the next answer: one stray "ok" must not overfill the
// buffer, so the fifth line waits for the second.
TEST_F(GrblJob, SendsTheFifthLineOfThirtyBytesOnlyAfterTheSecondOk)
{
    connectIdle();
    fake.setReceiveBuffer(128, 600000); // takes the first line, then holds the rest
    const QList<QByteArray> lines = jobLines(8);
    ASSERT_EQ(driver->SendJob(jobText(lines), 0, false), TransferOk);
    ASSERT_TRUE(fake.waitForLine(lines.at(3), kEventWaitMs));
    ASSERT_TRUE(waitUntil([&] { return fake.bufferedLines() == 3; }, 10000)) << "the first line taken and answered";
    QThread::msleep(300);
    EXPECT_EQ(jobLinesReceived().size(), 4) << "one answer frees no room for the fifth";
    EXPECT_EQ(fake.bufferedLines(), 3);
    fake.setReceiveBuffer(128, 0);
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_EQ(jobLinesReceived(), lines);
    EXPECT_EQ(fake.overflowBytes(), 0);
}

TEST_F(GrblJob, PausesAndResumesMidJob)
{
    connectIdle();
    const QList<QByteArray> lines = jobLines(120);
    ASSERT_TRUE(startJob(lines, 2, 10));
    ASSERT_TRUE(driver->Pause());
    ASSERT_TRUE(waitUntil([&] { return driver->IsPaused(); }));
    // The realtime queue and the pause sequence each send a feed hold.
    ASSERT_TRUE(waitUntil([&] { return fake.realtimeBytes().count('!') == 2; }));
    QThread::msleep(200);
    const qsizetype whilePaused = jobLinesReceived().size();
    QThread::msleep(300);
    EXPECT_EQ(jobLinesReceived().size(), whilePaused) << "nothing is sent while paused";
    EXPECT_LT(whilePaused, lines.size());
    EXPECT_TRUE(driver->IsBusy());

    ASSERT_TRUE(driver->Resume());
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_EQ(fake.realtimeBytes().count('~'), 2);
    EXPECT_EQ(jobLinesReceived(), lines);
    EXPECT_EQ(fake.overflowBytes(), 0);
    EXPECT_FALSE(driver->IsPaused());
    EXPECT_TRUE(driver->lastReplyOk.load());
}

// Every line answered is not a job done: the controller still runs what it
// holds. The stream completes once a status report says the board is idle.
TEST_F(GrblJob, AUserJobCompletesOnlyOnceTheControllerReportsIdle)
{
    connect(true);
    ASSERT_TRUE(waitForIdle());
    fake.setStatusReport("<Run|MPos:1.000,1.000,0.000|FS:600,100>");
    const QList<QByteArray> lines = jobLines(20);
    ASSERT_EQ(driver->SendJob(jobText(lines), 0, false), TransferOk);
    ASSERT_TRUE(waitUntil([&] { return jobLinesReceived().size() >= lines.size(); }, 10000));
    ASSERT_TRUE(fake.waitForRealtime('?', kEventWaitMs)) << "the stream asks how the board stands";
    EXPECT_FALSE(waitForJobEnd(1500)) << "a running board holds the stream";
    EXPECT_TRUE(messagesAt(MsgStatus).filter("Stream completed").isEmpty());
    fake.setStatusReport("<Idle|MPos:20.000,1.000,0.000|FS:0,0>");
    ASSERT_TRUE(waitForJobEnd(10000));
    EXPECT_EQ(messagesAt(MsgStatus).filter("Stream completed in 0:").size(), 1);
    EXPECT_TRUE(driver->lastReplyOk.load());
}

// A board may report Idle while it still parses the lines in its buffer. Its
// answers keep coming: the idle reports before them lose no answer, however
// much longer than the reply limit the job streams.
TEST_F(GrblJob, IdleReportsWhileTheAnswersStillComeLoseNothing)
{
    connect(true, [](Protocol_GRBL& grbl) {
        GCodeTiming timing = grbl.commandTiming();
        timing.replyLimitMs = 1000;
        timing.statusPollMs = 20;
        grbl.setTiming(timing);
    });
    ASSERT_TRUE(waitForIdle());
    fake.clearRecord();
    fake.setStatusReport("<Idle|MPos:0.000,0.000,0.000|FS:0,0>");
    const QList<QByteArray> lines = jobLines(60);
    ASSERT_TRUE(startJob(lines, 40, 0)); // 2.4 s of lines
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_EQ(jobLinesReceived(), lines);
    EXPECT_EQ(messagesAt(MsgStatus).filter("Stream completed in 0:").size(), 1) << messagesAt(MsgStatus).join('|').toStdString();
    EXPECT_TRUE(messagesAt(MsgControllerError).isEmpty()) << messagesAt(MsgControllerError).join('|').toStdString();
    EXPECT_TRUE(driver->lastReplyOk.load());
}

// A job longer than the buffer carries the queries that prove its count:
// one before the first line, one a buffer's worth of lines, one after the
// last; the controller's reports to them stay out of the console. A job line
// that is such a query proves the count too. A job that fits in the buffer
// goes as it is.
TEST_F(GrblJob, ALongJobCarriesTheQueriesThatProveItsCount)
{
    connectIdle(200); // an unproven end waits that long
    QList<QByteArray> lines = jobLines(40);
    lines.insert(20, "$G");
    ASSERT_TRUE(startJob(lines, 1, 0));
    ASSERT_TRUE(waitForJobEnd());
    QList<QByteArray> withoutQueries = lines;
    withoutQueries.removeAll("$G");
    EXPECT_EQ(jobLinesReceived(), withoutQueries);
    QList<QByteArray> received = fake.lines();
    received.removeAll(QByteArray());
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.first(), "$G") << "the first query before any line";
    EXPECT_EQ(received.last(), "$G") << "the last after the last line";
    int bytesSinceQuery = 0;
    for (const QByteArray& line : received) {
        if (line == "$G") {
            bytesSinceQuery = 0;
            continue;
        }
        bytesSinceQuery += int(line.size()) + 1;
        EXPECT_LT(bytesSinceQuery, 128 + int(line.size()) + 1) << "no query for more than a buffer's worth of lines";
    }
    EXPECT_EQ(messagesAt(MsgStatus).filter("Stream completed").size(), 1);
    EXPECT_TRUE(messagesAt(MsgControllerError).isEmpty()) << messagesAt(MsgControllerError).join(" | ").toStdString();
    EXPECT_TRUE(messagesAt(MsgInfo).filter("[GC:").isEmpty()) << "a report of the stream's own query was shown";
    EXPECT_TRUE(driver->lastReplyOk.load());

    fake.clearRecord();
    const QList<QByteArray> shortJob = jobLines(3);
    ASSERT_EQ(driver->SendJob(jobText(shortJob), 0, false), TransferOk);
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_EQ(fake.count("$G"), 0) << "a job that fits in the buffer cannot overfill it";
}

// A controller that does not know the query refuses the first one: the job
// streams on unproven, as to other firmware, and so does the next job on
// this link; the refusal is no error of the job's.
TEST_F(GrblJob, AControllerThatRefusesTheQueryStreamsUnproven)
{
    connectIdle(200); // an unproven end waits that long
    fake.setReply("$G", {"error:3"});
    const QList<QByteArray> lines = jobLines(40);
    int queries = 0;
    for (int job = 0; job < 2; ++job) {
        SCOPED_TRACE(job);
        fake.clearRecord();
        ASSERT_TRUE(startJob(lines, 1, 0));
        ASSERT_TRUE(waitForJobEnd());
        EXPECT_EQ(jobLinesReceived(), lines);
        EXPECT_EQ(messagesAt(MsgStatus).filter("Stream completed").size(), job + 1);
        queries += fake.count("$G");
    }
    EXPECT_EQ(queries, 1) << "one refusal is enough";
    EXPECT_TRUE(messagesAt(MsgControllerError).isEmpty()) << messagesAt(MsgControllerError).join(" | ").toStdString();
    EXPECT_TRUE(driver->lastReplyOk.load());
}

// An answer lost on the way: the next query's report proves its line taken,
// so the count frees its room and the job runs to its end; what became of
// that line is not known, and the end says so.
TEST_F(GrblJob, AnAnswerLostOnTheWayIsFoundByTheNextProof)
{
    connect(true);
    ASSERT_TRUE(waitForIdle());
    fake.clearRecord();
    const QList<QByteArray> lines = jobLines(60);
    fake.setReply(lines.at(7), {}); // answered, but the answer never arrives
    ASSERT_TRUE(startJob(lines, 1, 0));
    ASSERT_TRUE(waitForJobEnd(20000));
    EXPECT_EQ(jobLinesReceived(), lines) << "the job ran to its end";
    EXPECT_TRUE(messagesAt(MsgControllerError)
                    .contains("The answers to 1 lines were lost on the way: whether the controller ran them is not known."))
        << messagesAt(MsgControllerError).join(" | ").toStdString();
    const QStringList status = messagesAt(MsgStatus);
    EXPECT_EQ(status.filter("Job state unknown").size(), 1) << status.join(" | ").toStdString();
    EXPECT_TRUE(status.filter("Stream completed").isEmpty()) << status.join(" | ").toStdString();
    EXPECT_FALSE(driver->lastReplyOk.load());
}

// Without the status poll, a job whose last query's report came has its end
// proven: it completes at once, without the reply limit's wait for an answer
// a stray may have stood in for.
TEST_F(GrblJob, WithoutPollsAProvenEndCompletesWithoutTheReplyLimitsWait)
{
    connect(false, [](Protocol_GRBL& grbl) {
        GCodeTiming timing = grbl.commandTiming();
        timing.replyLimitMs = 600000;
        grbl.setTiming(timing);
    });
    ASSERT_TRUE(waitForIdle());
    fake.clearRecord();
    const QList<QByteArray> lines = jobLines(40);
    ASSERT_TRUE(startJob(lines, 1, 0));
    ASSERT_TRUE(waitForJobEnd(kEventWaitMs)) << "the end waited the reply limit";
    EXPECT_EQ(messagesAt(MsgStatus).filter("Stream completed").size(), 1);
}

namespace {
// A controller whose answers no longer follow the lines it was sent.
struct OutOfStepCase {
    const char* name;
    int line;                     // of 60: answered with the script
    QList<QByteArray> answer;
    const char* error;            // what the program says of it
    const char* outcome;          // on the status line
    bool stopsSending;            // the rest of the job stays unsent
    bool lineByLine = false;      // streamed synchronously, not by character counting
    bool pollsOff = false;        // the device's position query off: no report tells the board idle
    int unaskedOks = 0;           // lone "ok" lines of no line's, while the job streams
    bool together = false;        // those read together, else one at a time
    int strays = 0;               // answers of no line's the case brings in all
};

void PrintTo(const OutOfStepCase& c, std::ostream* out) { *out << c.name; }

class GrblJobOutOfStep : public GrblJob, public ::testing::WithParamInterface<OutOfStepCase>
{
protected:
    // Lone strays as the case has them, 80 ms apart on the fake's clock or
    // in one write; when the first came.
    qint64 sendUnaskedOks(const OutOfStepCase& c)
    {
        const qint64 first = fake.now();
        if (c.together) {
            fake.sendLines(QList<QByteArray>(c.unaskedOks, "ok"));
            return first;
        }
        for (int i = 0; i < c.unaskedOks; ++i) {
            const qint64 due = first + 80 * i;
            waitUntil([&] { return fake.now() >= due; });
            fake.sendLines({"ok"});
        }
        return first;
    }
};

constexpr int kJobLineBytes = 31;
constexpr int kBuffer = 128;
} // namespace

// The answers tell how far the controller is, or that it no longer has the
// lines: a stream that went out of step never reads "completed". The margin
// absorbs one stray answer; every further one overfills the controller's
// buffer by a line until the count's proof (the controller's own answer to a
// query in the stream) finds the count out of step, within two buffers'
// worth of lines, one line a stray and the two queries after the first stray.
TEST_P(GrblJobOutOfStep, NeitherCompletesNorGoesPastTheCountsProof)
{
    const OutOfStepCase& c = GetParam();
    if (c.lineByLine)
        record.Settings.insert("TransferMode", 1);
    connect(!c.pollsOff);
    ASSERT_TRUE(waitForIdle());
    // At work until every line was taken: only a report after the last
    // answer may confirm the end.
    fake.setStatusReport("<Run|MPos:1.000,1.000,0.000|FS:600,100>");
    const QList<QByteArray> lines = jobLines(60);
    fake.setReply(lines.at(c.line), c.answer);
    ASSERT_TRUE(startJob(lines, 5, c.line));
    qint64 firstStray = -1;
    if (c.unaskedOks > 0)
        firstStray = sendUnaskedOks(c);
    ASSERT_TRUE(waitUntil([&] { return driver->done.load() || fake.lines().contains(lines.last()); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return fake.bufferedLines() == 0; }, 20000));
    fake.setStatusReport("<Idle|MPos:1.000,1.000,0.000|FS:0,0>");
    ASSERT_TRUE(waitForJobEnd(20000));

    const int overfill = std::max(0, c.strays - 1) * kJobLineBytes;
    EXPECT_LE(fake.overflowBytes(), overfill) << "the controller's buffer overflowed";
    EXPECT_LE(fake.maxBuffered(), kBuffer + overfill);
    EXPECT_TRUE(messagesAt(MsgControllerError).contains(QString::fromLatin1(c.error)))
        << messagesAt(MsgControllerError).join(" | ").toStdString();
    const QStringList status = messagesAt(MsgStatus);
    EXPECT_TRUE(status.filter(QString::fromLatin1(c.outcome)).size() == 1) << status.join(" | ").toStdString();
    // A line-by-line stream tells its completion as information.
    const QStringList told = status + messagesAt(MsgInfo);
    EXPECT_TRUE(told.filter("Stream completed").isEmpty()) << told.join(" | ").toStdString();
    if (c.stopsSending) {
        EXPECT_LT(jobLinesReceived().size(), lines.size()) << "the rest went to a controller out of step";
    }
    if (c.strays > 0 && !c.lineByLine) {
        if (firstStray < 0)
            firstStray = fake.answerTimes(lines.at(c.line)).value(0, -1);
        ASSERT_GE(firstStray, 0);
        constexpr int kQueries = 2;
        EXPECT_LE(fake.linesFrom(firstStray), 2 * kBuffer / kJobLineBytes + c.strays + kQueries)
            << "lines went on after the stray answers";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, GrblJobOutOfStep,
    ::testing::Values(
        OutOfStepCase{"OneLineAnsweredTwice", 7, {"ok", "ok"},
                      "The controller acknowledged more lines than it was sent: which of them it ran is not known.",
                      "Job state unknown", true, false, false, 0, false, 1},
        OutOfStepCase{"AGreetingMidJob", 20, {"ok", "Grbl 1.1h ['$' for help]"},
                      "The controller restarted during the job; the job was stopped and its position may be lost.",
                      "Job halted after", true},
        OutOfStepCase{"OneLineAnsweredTwiceLineByLine", 7, {"ok", "ok"},
                      "The controller acknowledged more lines than it was sent: which of them it ran is not known.",
                      "Job state unknown", true, true},
        // Answers read together: the proof finds them out as it does one.
        OutOfStepCase{"OneLineAnsweredThreeTimes", 7, {"ok", "ok", "ok"},
                      "The controller acknowledged more lines than it was sent: which of them it ran is not known.",
                      "Job state unknown", true, false, false, 0, false, 2},
        OutOfStepCase{"AGrblHalGreetingMidJob", 20, {"ok", "GrblHAL 1.1f ['$' or '$HELP' for help]"},
                      "The controller restarted during the job; the job was stopped and its position may be lost.",
                      "Job halted after", true},
        OutOfStepCase{"AFluidNcGreetingMidJob", 20, {"ok", "Grbl 3.7 [FluidNC v3.7.8 (wifi) '$' for help]"},
                      "The controller restarted during the job; the job was stopped and its position may be lost.",
                      "Job halted after", true},
        // Without polls the proof finds a lone stray out as with them.
        OutOfStepCase{"AnUnaskedOkWithoutPolls", 7, {"ok"},
                      "The controller acknowledged more lines than it was sent: which of them it ran is not known.",
                      "Job state unknown", true, false, true, 1, false, 1},
        OutOfStepCase{"AnUnaskedOkWithoutPollsLineByLine", 7, {"ok"},
                      "The controller acknowledged more lines than it was sent: which of them it ran is not known.",
                      "Job state unknown", false, true, true, 1},
        // Strays one to a read, spread out, and many read together.
        OutOfStepCase{"TwoUnaskedOksApart", 7, {"ok"},
                      "The controller acknowledged more lines than it was sent: which of them it ran is not known.",
                      "Job state unknown", true, false, false, 2, false, 2},
        OutOfStepCase{"FiveUnaskedOksApart", 7, {"ok"},
                      "The controller acknowledged more lines than it was sent: which of them it ran is not known.",
                      "Job state unknown", true, false, false, 5, false, 5},
        OutOfStepCase{"FiveUnaskedOksTogether", 7, {"ok"},
                      "The controller acknowledged more lines than it was sent: which of them it ran is not known.",
                      "Job state unknown", true, false, false, 5, true, 5}),
    [](const ::testing::TestParamInfo<OutOfStepCase>& info) { return std::string(info.param.name); });

// A Stop pressed once the job has completed finds nothing running: its soft
// reset goes at once and nothing stays pending, so the commands after it
// reach the controller as given, each freed by its own answer, never by a
// laser-off sent in its place.
TEST_F(GrblJob, AStopAfterACompletedJobTakesNoLaterCommand)
{
    connectIdle();
    ASSERT_EQ(driver->SendJob(jobText(jobLines(10)), 0, false), TransferOk);
    ASSERT_TRUE(waitForJobEnd());
    ASSERT_TRUE(waitForIdle());
    fake.clearRecord();
    EXPECT_TRUE(driver->Stop());
    ASSERT_TRUE(fake.waitForRealtime('\x18', kEventWaitMs));
    EXPECT_TRUE(waitUntil([&] { return !driver->StopPending(); }, kEventWaitMs)) << "the Stop stayed pending";
    ASSERT_TRUE(waitForIdle());
    ASSERT_TRUE(driver->Home(0.0f));
    EXPECT_TRUE(fake.waitForLine("$H", kEventWaitMs)) << "Home never reached the controller";
    ASSERT_TRUE(waitForIdle());
    fake.setReply("G4 P0", {"error:24"}); // an answer of its own
    EXPECT_FALSE(driver->SendCommand("G4 P0\n", true)) << "the console's wait ended on another line's answer";
    EXPECT_TRUE(fake.lines().contains("G4 P0"));
    EXPECT_FALSE(fake.lines().contains("M5")) << "a laser-off went out in place of a command";
}

// A greeting nobody asked for (the board's reset button, its power) comes
// from a controller that restarted: its position and work offsets are gone,
// the program says so, and the next Start asks first. The greeting after
// the program's own soft reset (Stop) asks nothing.
TEST_F(GrblJob, AGreetingWhileIdleMakesTheNextStartAskAboutThePosition)
{
    connect(true); // the reports that show the board at rest after the Stop
    ASSERT_TRUE(waitForIdle());
    QStringList asked;
    enum Answer { HomeFirst, StartAnyway, Cancel };
    setThreeWayQuestionHandler([&](const QString& title, const QString&, const QStringList&, int) {
        asked << title;
        return int(StartAnyway);
    });
    EXPECT_TRUE(driver->Stop());
    ASSERT_TRUE(fake.waitForRealtime('\x18', kEventWaitMs));
    ASSERT_TRUE(waitUntil([&] { return !driver->streamThread()->restOwed(); }, kEventWaitMs));
    // Answered after the greeting of the reset, which has been read by then.
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(driver->SendCommand("G4 P0\n", true));
    EXPECT_EQ(driver->PrepareJobStart(), TransferOk);
    EXPECT_TRUE(asked.isEmpty()) << "the program's own reset made Start ask";
    const QString restarted = "The controller restarted; its position and work offsets may be lost.";
    for (const QByteArray& greeting : {QByteArray("Grbl 1.1h ['$' for help]"), QByteArray("GrblHAL 1.1f ['$' or '$HELP' for help]")}) {
        SCOPED_TRACE(greeting.constData());
        const qsizetype told = messagesAt(MsgError).count(restarted);
        const qsizetype askedBefore = asked.size();
        fake.sendLines({greeting});
        ASSERT_TRUE(waitUntil([&] { return messagesAt(MsgError).count(restarted) > told; }, kEventWaitMs));
        EXPECT_EQ(driver->PrepareJobStart(), TransferOk); // Start Anyway
        EXPECT_EQ(asked.size(), askedBefore + 1) << "Start did not ask once";
    }
    setThreeWayQuestionHandler(nullptr);
}

namespace {
// How a board greets when no reset of the program's explains it, and
// whether the next Start must ask about the position.
enum class Greeting {
    // Switched off, reset by an idle Stop (its greeting never came), switched on later.
    SilentBoardResetByAStopGreetsLater,
    // The reset's greeting lost on the way; a power cycle's greeting later.
    ResetGreetingLostThenAPowerCycle,
    // The cable pulled out and put back: the board greets on the new link.
    OnAReconnect,
    // A board slow to boot greets after the connect's listings: its connect's own.
    AfterTheSettingsListingAtConnect,
    AfterTheOffsetsListingAtConnect,
};
struct GreetingCase {
    const char* name;
    Greeting greeting;
    bool asks;
};
void PrintTo(const GreetingCase& c, std::ostream* out) { *out << c.name; }

class GrblJobGreeting : public GrblJob, public ::testing::WithParamInterface<GreetingCase>
{
};

constexpr char kGreeting[] = "Grbl 1.1h ['$' for help]";
// Longer after a reset than any board takes to greet (the program allows it 1 s).
constexpr qint64 kLateGreetingMs = 1500;
} // namespace

TEST_P(GrblJobGreeting, OnlyARestartNobodyCausedMakesTheNextStartAsk)
{
    const GreetingCase& c = GetParam();
    if (c.greeting == Greeting::AfterTheSettingsListingAtConnect)
        fake.setReply("$$", {"$32=1", "$22=0", "ok", kGreeting});
    if (c.greeting == Greeting::AfterTheOffsetsListingAtConnect)
        fake.setReply("$#", {"[G54:0.000,0.000,0.000]", "ok", kGreeting});
    connect(true);
    ASSERT_TRUE(waitForIdle());
    QStringList asked;
    setThreeWayQuestionHandler([&](const QString& title, const QString&, const QStringList&, int) {
        asked << title;
        return 1; // Start Anyway
    });
    const QString restarted = "The controller restarted; its position and work offsets may be lost.";
    switch (c.greeting) {
    case Greeting::SilentBoardResetByAStopGreetsLater:
    case Greeting::ResetGreetingLostThenAPowerCycle: {
        if (c.greeting == Greeting::SilentBoardResetByAStopGreetsLater)
            fake.stopAnswering();
        else
            fake.setWelcome(""); // the reset's greeting never comes
        ASSERT_TRUE(driver->Stop());
        ASSERT_TRUE(fake.waitForRealtime('\x18', kEventWaitMs));
        const qint64 reset = fake.now();
        ASSERT_TRUE(waitUntil([&] { return fake.now() - reset >= kLateGreetingMs; }));
        fake.stopAnswering(false);
        fake.setWelcome(kGreeting);
        fake.sendLines({kGreeting});
        break;
    }
    case Greeting::OnAReconnect:
        fake.unplug();
        ASSERT_TRUE(waitUntil([&] { return !driver->IsConnected(); }));
        ASSERT_TRUE(fake.replug()); // the board greets before its next answer
        ASSERT_TRUE(fake.waitForLine("$I", kEventWaitMs, 2)) << "the reconnect's start-up";
        break;
    case Greeting::AfterTheSettingsListingAtConnect:
    case Greeting::AfterTheOffsetsListingAtConnect:
        break;
    }
    // Settled: an abort still owed (the board not yet seen at rest since the
    // Stop) goes again, and the board's reset would drop the line below.
    ASSERT_TRUE(waitUntil([&] { return driver->IsIdle() && !driver->streamThread()->restOwed(); }, kEventWaitMs));
    // A line answered after the greeting: it has been read by then.
    ASSERT_TRUE(driver->SendCommand("G4 P0\n", true));
    EXPECT_EQ(messagesAt(MsgError).contains(restarted), c.asks) << messagesAt(MsgError).join(" | ").toStdString();
    EXPECT_EQ(driver->PrepareJobStart(), TransferOk);
    EXPECT_EQ(asked.size(), c.asks ? 1 : 0) << "Start asked about the position";
    setThreeWayQuestionHandler(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Restarts, GrblJobGreeting,
    ::testing::Values(GreetingCase{"ASilentBoardResetByAStopGreetsLater", Greeting::SilentBoardResetByAStopGreetsLater, true},
                      GreetingCase{"TheResetsGreetingLostThenAPowerCycle", Greeting::ResetGreetingLostThenAPowerCycle, true},
                      GreetingCase{"OnAReconnect", Greeting::OnAReconnect, true},
                      GreetingCase{"AfterTheSettingsListingAtConnect", Greeting::AfterTheSettingsListingAtConnect, false},
                      GreetingCase{"AfterTheOffsetsListingAtConnect", Greeting::AfterTheOffsetsListingAtConnect, false}),
    [](const ::testing::TestParamInfo<GreetingCase>& info) { return std::string(info.param.name); });

TEST_F(GrblJob, AnErrorReplyHaltsTheJobAndNamesTheLine)
{
    connectIdle();
    const QList<QByteArray> lines = jobLines(60);
    fake.setReply(lines.at(7), {"error:20"});
    ASSERT_EQ(driver->SendJob(jobText(lines), 0, false), TransferOk);
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_TRUE(messagesAt(MsgControllerError).contains("error:20"));
    EXPECT_TRUE(messagesAt(MsgError).contains("Unsupported or invalid g-code command found in block."));
    EXPECT_TRUE(messagesAt(MsgError).contains("On or near line 8:"));
    EXPECT_TRUE(messagesAt(MsgControllerError).contains("Job halted"));
    EXPECT_FALSE(messagesAt(MsgControllerError).contains("Connection lost"));
    EXPECT_FALSE(driver->lastReplyOk.load());
    EXPECT_LT(jobLinesReceived().size(), lines.size()) << "the rest is not sent";
}

TEST_F(GrblJob, StopEndsTheStreamAndSendsTheAbort)
{
    connectIdle();
    const QList<QByteArray> lines = jobLines(300);
    ASSERT_TRUE(startJob(lines, 5, 5));
    EXPECT_TRUE(driver->Stop());
    ASSERT_TRUE(fake.waitForRealtime('\x18', kEventWaitMs)) << "the soft reset of the abort";
    EXPECT_TRUE(fake.waitForLine("M5", kEventWaitMs));
    EXPECT_TRUE(waitForIdle(10000));
    EXPECT_FALSE(messagesAt(MsgControllerError).contains("Job halted")) << "a stop is no controller error";
    // Said once a status report shows the controller at rest after its reset.
    EXPECT_TRUE(waitUntil([&] { return messagesAt(MsgStatus).contains("Job stopped"); }, 10000))
        << messagesAt(MsgStatus).join(" | ").toStdString();
    const QStringList status = messagesAt(MsgStatus);
    EXPECT_TRUE(status.filter("Stream completed").isEmpty()) << "a stopped job is no completed stream";
    EXPECT_TRUE(status.filter("Job state unknown").isEmpty()) << "the controller answered";
}

// The controller answers the lines in its buffer until the soft reset reaches
// it, and those answers wait unread while the stop sequence sleeps. They answer
// nothing after the reset: only the laser-off's own answer may free the driver,
// or the next command's wait ends before that command was even taken.
TEST_F(GrblJob, AnswersFromBeforeTheAbortDoNotAnswerTheLaserOff)
{
    connectIdle();
    const QList<QByteArray> lines = jobLines(300);
    ASSERT_TRUE(startJob(lines, 10, 5));
    EXPECT_TRUE(driver->Stop());
    ASSERT_TRUE(fake.waitForRealtime('\x18', kEventWaitMs));
    fake.stopAnswering();
    ASSERT_TRUE(fake.waitForLine("M5", kEventWaitMs));
    ASSERT_TRUE(waitUntil([&] { return !driver->StopPending(); }, 10000));
    EXPECT_FALSE(waitUntil([&] { return !driver->IsBusy(); }, 500)) << "the laser-off has had no answer";
}

// The controller may still run what it holds, or the whole job behind a
// network bridge: the status line never says the job ended.
TEST_F(GrblJob, ClosingThePortMidJobEndsWithConnectionLostAndAnUnknownState)
{
    connectIdle();
    const QList<QByteArray> lines = jobLines(1000);
    ASSERT_TRUE(startJob(lines, 5, 10));
    fake.unplug();
    ASSERT_TRUE(waitForJobEnd(20000)) << "the stream must not hang";
    EXPECT_TRUE(waitUntil([&] { return messagesAt(MsgControllerError).contains("Connection lost"); }));
    EXPECT_FALSE(messagesAt(MsgControllerError).contains("Job halted"));
    EXPECT_FALSE(driver->lastReplyOk.load());
    const QStringList status = messagesAt(MsgStatus);
    EXPECT_TRUE(status.contains("Job state unknown: the machine may still be running. Check it."))
        << status.join(" | ").toStdString();
    EXPECT_TRUE(status.filter("Stream completed").isEmpty()) << status.join(" | ").toStdString();
}

TEST_F(GrblJob, TenThousandLinesArriveCompleteAndInOrder)
{
    connectIdle();
    const QList<QByteArray> lines = jobLines(10000, 24);
    ASSERT_EQ(driver->SendJob(jobText(lines), 0, false), TransferOk);
    ASSERT_TRUE(waitForJobEnd(240000));
    EXPECT_EQ(jobLinesReceived(), lines);
    EXPECT_EQ(fake.overflowBytes(), 0);
    EXPECT_TRUE(driver->lastReplyOk.load());
}

TEST_F(GrblJob, SynchronousModeWaitsForEachLine)
{
    record.Settings.insert("TransferMode", 1);
    connectIdle();
    QList<QByteArray> lines = jobLines(30);
    fake.setReply(lines.at(20), {"error:22"});
    ASSERT_EQ(driver->SendJob(jobText(lines.mid(0, 10)), 0, false), TransferOk);
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_EQ(jobLinesReceived(), lines.mid(0, 10));
    EXPECT_EQ(fake.maxBuffered(), 31) << "one line at a time";
    EXPECT_TRUE(driver->lastReplyOk.load());
    EXPECT_EQ(messagesAt(MsgInfo).filter("Stream completed in ").size(), 1);

    fake.clearRecord();
    ASSERT_EQ(driver->SendJob(jobText(lines), 0, false), TransferOk);
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_EQ(jobLinesReceived(), lines.mid(0, 21));
    EXPECT_TRUE(messagesAt(MsgError).contains("On or near line 20:"));
    EXPECT_FALSE(driver->lastReplyOk.load());
}

TEST_F(MarlinJob, PausingWritesTheLaserOffLineAndResumingNothing)
{
    fake.setReceiveBuffer(128, 3);
    connect(false);
    ASSERT_TRUE(waitForIdle());
    fake.clearRecord();
    QList<QByteArray> lines = jobLines(80);
    ASSERT_EQ(driver->SendJob(jobText(lines), 0, false), TransferOk);
    ASSERT_TRUE(fake.waitForLine(lines.at(5), kEventWaitMs));
    ASSERT_TRUE(driver->Pause());
    ASSERT_TRUE(fake.waitForLine("M106 S0", kEventWaitMs));
    ASSERT_TRUE(driver->Resume());
    ASSERT_TRUE(waitUntil([&] { return driver->done.load() && !driver->IsBusy(); }, 60000));
    QList<QByteArray> got = fake.lines();
    got.removeAll("M106 S0");
    EXPECT_EQ(got, lines);
    EXPECT_EQ(fake.count("M106 S0"), 1);
    EXPECT_EQ(fake.overflowBytes(), 0);
    EXPECT_TRUE(driver->lastReplyOk.load()) << "the laser-off line is counted and acknowledged";
}

namespace {
// A driver of a kind by its name, connected to a fake and idle.
struct DriverOfKind {
    UserDevice record;
    Connection_Serial_Async serial;
    ProtocolMessageQueue messages;
    ToolState tools;
    std::unique_ptr<Protocol_GCode_Base> driver;

    bool connect(const char* kind, const FakeGcodeController& fake, bool polls = false)
    {
        record.HomeOnStartup = false;
        record.PositionTimerEnable = polls;
        driver.reset(qobject_cast<Protocol_GCode_Base*>(createProtocol(kind)));
        if (!driver)
            return false;
        aimAtFake(*driver, record, serial, fake, messages, tools);
        return driver->Connect() && waitUntil([&] { return driver->IsIdle(); }, 10000);
    }
    ~DriverOfKind()
    {
        driver.reset();
        serial.ClosePort();
    }
};
} // namespace

// A Stop while a job streams, per driver: what the controller receives after
// the last job line. The abort and the laser-off are lines of their own (never
// run together, as "M25M5" once was); a realtime abort goes as its byte alone.
// A controller without a stop command gets the laser-off, and the console says
// that its buffered moves still run.
TEST(BusyStop, EachDriverSendsItsAbortThenTheLaserOff)
{
    using Firmware = FakeGcodeController::Firmware;
    // Tanvik's board answers its binary identity queries at connect.
    const auto tanvikBoard = [](FakeGcodeController& board) {
        board.setByteReply('\xB2', {"INFO:NM:T1,HV:2.1,SV:3.4,CM:5.5"});
        board.setByteReply('\xB1', {"OK;ADC:1000,0,2000,3000"});
    };
    const struct {
        const char* kind;
        Firmware firmware;
        QList<QByteArray> afterJob;
        bool buffersRunOn;
        std::function<void(FakeGcodeController&)> prepare = {};
    } rows[] = {
        // Grbl and its kinds: the soft reset empties the planner, then the beam off.
        {"GRBL", Firmware::Grbl, {"\x18", "M5"}, false},
        {"GRBL-LPC", Firmware::Grbl, {"\x18", "M5"}, false},
        {"GRBL-M3 (1.1e or earlier)", Firmware::Grbl, {"\x18", "M5"}, false},
        {"Gerbil-STM", Firmware::Grbl, {"\x18", "M5"}, false},
        {"Tanvik", Firmware::Grbl, {"\x18", "M5"}, false, tanvikBoard},
        {"Vexlar 1 A3", Firmware::Grbl, {"\x18", "M5"}, false},
        {"Vexlar 1 A4", Firmware::Grbl, {"\x18", "M5"}, false},
        {"Vexlar 2 / Core", Firmware::Grbl, {"\x18", "M5"}, false},
        {"Vexlar Pro", Firmware::Grbl, {"M25", "M5"}, false},
        // Smoothieware (and FabKit, its fork) halts on ^X, a byte it takes
        // out of the line stream as Grbl does.
        {"Smoothieware", Firmware::Grbl, {"\x18", "M5"}, false},
        {"FabKit", Firmware::Grbl, {"\x18", "M5"}, false},
        // Marlin's quick stop drops the planned moves.
        {"Marlin", Firmware::Marlin, {"M410", "M106 S0"}, false},
        {"SnapMaker", Firmware::Marlin, {"M410", "M05"}, false},
        // xTool's stop, then the beam and the air off.
        {"xTool", Firmware::XTool, {"M108", "M5", "M9 S0 N0"}, false},
        {"CanCam", Firmware::Grbl, {"M05"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        FakeGcodeController fake(row.firmware);
        if (row.prepare)
            row.prepare(fake);
        ASSERT_TRUE(fake.start());
        fake.setReceiveBuffer(128, 10);
        DriverOfKind connected;
        ASSERT_TRUE(connected.connect(row.kind, fake));
        Protocol_GCode_Base* const driver = connected.driver.get();
        fake.clearRecord();

        const QList<QByteArray> lines = jobLines(200);
        ASSERT_EQ(driver->SendJob(jobText(lines), 0, false), TransferOk);
        ASSERT_TRUE(fake.waitForLine(lines.at(5), kEventWaitMs));
        EXPECT_TRUE(driver->Stop());
        EXPECT_TRUE(waitUntil([&] { return !driver->StopPending() && !driver->IsBusy(); }, 10000));
        // The laser-off is the last thing the driver writes; its line may still be on its way.
        waitUntil([&] { return fake.traffic().endsWith(row.afterJob.last()); }, 2000);

        const QList<QByteArray> traffic = fake.traffic();
        qsizetype lastJobLine = -1;
        for (qsizetype i = 0; i < traffic.size(); ++i)
            if (lines.contains(traffic.at(i)))
                lastJobLine = i;
        ASSERT_GE(lastJobLine, 5);
        EXPECT_LT(lastJobLine, lines.size() - 1) << "the job did not run to its end";
        QList<QByteArray> after = traffic.mid(lastJobLine + 1);
        after.removeAll(QByteArray());
        after.removeAll("$G"); // a query that proves the count may follow the last line
        // The driver's status polls go on after the stop; on a loaded machine some arrive before
        // the traffic is read. After the laser-off they may stand, nothing else.
        const QList<QByteArray> polls = (driver->StatusQueryCommand() + driver->PositionQueryCommand()).split('\n');
        while (after.size() > row.afterJob.size() && polls.contains(after.last()))
            after.removeLast();
        EXPECT_EQ(after, row.afterJob) << after.join(" | ").toStdString();

        QStringList errors;
        while (auto message = connected.messages.takeNext())
            if (message->level == MsgError)
                errors << message->text;
        EXPECT_EQ(!errors.filter("buffer will still run").isEmpty(), row.buffersRunOn) << errors.join(" | ").toStdString();
    }
}

// A Stop whose abort is a line, pressed while a console command waits for an
// answer that was lost: the abort reaches the controller within a second,
// whether the driver polls or not, and the driver is free again. The wait
// for that answer had no end before, and the abort waited behind it.
TEST(BusyStop, ALineAbortGoesPastACommandWhoseAnswerWasLost)
{
    using Firmware = FakeGcodeController::Firmware;
    const struct {
        const char* kind;
        Firmware firmware;
        QByteArray abort;
    } kinds[] = {
        {"Marlin", Firmware::Marlin, "M410"},
        {"SnapMaker", Firmware::Marlin, "M410"},
        {"xTool", Firmware::XTool, "M108"},
        {"Vexlar Pro", Firmware::Grbl, "M25"},
    };
    constexpr qint64 kAbortWithinMs = 1000;
    for (const auto& kind : kinds) {
        for (const bool polls : {false, true}) {
            SCOPED_TRACE(std::string(kind.kind) + (polls ? ", polls on" : ", polls off"));
            FakeGcodeController fake(kind.firmware);
            ASSERT_TRUE(fake.start());
            fake.setReply("G4 P1", {}); // its answer lost
            DriverOfKind connected;
            ASSERT_TRUE(connected.connect(kind.kind, fake, polls));
            Protocol_GCode_Base* const driver = connected.driver.get();

            ASSERT_TRUE(driver->SendCommand("G4 P1\n", false));
            ASSERT_TRUE(fake.waitForLine("G4 P1", kEventWaitMs));
            ASSERT_TRUE(driver->IsBusy()) << "the command waits for its answer";
            const qint64 pressed = fake.now();
            EXPECT_TRUE(driver->Stop());
            ASSERT_TRUE(fake.waitForLine(kind.abort, kEventWaitMs)) << "the abort never went";
            EXPECT_LE(fake.arrivalTimes(kind.abort).last() - pressed, kAbortWithinMs) << "the abort came late";
            EXPECT_TRUE(waitUntil([&] { return !driver->StopPending() && !driver->IsBusy(); }, kEventWaitMs))
                << "the driver stayed busy";
        }
    }
}
