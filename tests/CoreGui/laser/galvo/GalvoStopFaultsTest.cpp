// Stop and the driver's way out reach a galvo board whatever its link did: a
// table of link faults over the Kqw, JCZ and EZCad 3 drivers on their fakes.
// In every row the board stops marking within 1 s of Stop or of the way out
// (the fakes mark until an abort reaches them) and no "Job completed" is said.
#include "CoreGui/laser/galvo/Ez3BoardFixture.h"
#include "CoreGui/laser/galvo/KqwCardFixture.h"
#include "laser/framework/JobOutcome.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>

namespace galvostopfaults {

enum class LinkFault {
    LostReply,      // one status reply lost during the job
    LateReply,      // one status reply late
    GarbledReply,   // one status reply garbled
    Silent,         // the board stops answering altogether
    CutAtStop,      // the reply that follows Stop is lost
    HangUpAndBack,  // gone while Stop is pressed, back still marking
    WayOut,         // a device change, a reconnect or the end of the program
    SilentWayOut,   // the same with a board that stopped answering
};

// How the job ends for the program once the board stopped.
enum class Outcome {
    Stopped, // "Job stopped", the driver free again
    Unknown, // the state-unknown text, the driver kept busy (Stop still offered)
    Gone,    // the driver's threads ended
};

constexpr int kJobRunMs = 30000;
// Set-up waits are generous: the sanitizer build on a loaded machine starts a board slowly.
constexpr int kSetUpMs = 20000;
const QString kCompleted = QStringLiteral("0: Job completed");
const QString kStopped = QStringLiteral("-1: Job stopped");
const QString kUnknown = QStringLiteral("-1: Job state unknown: the machine may still be running. Check it.");

// One driver on its fake, a job marking on it; the fault scripted as the rows name it.
class StopRig
{
public:
    virtual ~StopRig() = default;
    // Connects and starts a job that marks until an abort reaches the board.
    virtual bool startLongJob() = 0;
    // True once the fault has reached the driver (a row whose fault never
    // struck proves nothing about Stop).
    virtual bool inject(LinkFault fault) = 0;
    // Hang-up rows: the board is back on its link, still marking.
    virtual void comeBack() = 0;
    // ... back with its job gone (it finished, or the board was reset).
    virtual void comeBackIdle() = 0;
    // A board that stopped answering answers again, as before.
    virtual void answerAgain() = 0;
    // Status answers the driver has had from the board since it came back.
    virtual int statusAnswers() const = 0;
    // Everything the driver has asked of the board so far, answered or not.
    virtual int exchanges() const = 0;
    virtual bool marking() const = 0;
    virtual QStringList messages() const = 0;
    virtual Protocol& driver() = 0;
    // Another marking job handed to the driver as Start hands it; true when taken.
    virtual bool startAnotherJob() = 0;
    // Anything of a job waits for the board: lists queued, a start asked, a
    // list begun in the library.
    virtual bool jobWaiting() const = 0;
    // What the main window's timer does while the test waits.
    virtual void poll() {}
};

class KqwStopRig : public StopRig
{
public:
    bool startLongJob() override
    {
        if (!fake.loaded())
            return false;
        fake.script("executing_reads", 1 << 30);
        run = std::make_unique<KqwCardRun>();
        if (!run->kqw().Connect())
            return false;
        plan.add(pathfix::square(10, 10, 20), true, layer);
        QByteArray unused;
        return run->kqw().GenerateCuts(plan.cuts, plan.job, unused, false)
            && waitUntil([this] { return fake.executing() && run->kqw().GetJobProgress() >= 0.0f; }, kSetUpMs);
    }
    bool inject(LinkFault fault) override
    {
        switch (fault) {
        case LinkFault::LostReply:
            fake.script("status_error", 0x200001);
            fake.script("status_error_calls", 1);
            return waitForStatusReads(3);
        case LinkFault::LateReply:
            fake.script("read_delay_ms", 400);
            return waitForStatusReads(2);
        case LinkFault::GarbledReply:
            fake.script("garbled_reads", 1);
            return waitForStatusReads(3);
        case LinkFault::Silent:
        case LinkFault::SilentWayOut:
            fake.script("silent", 1);
            return waitForStatusReads(3);
        case LinkFault::CutAtStop:
            fake.script("lost_stops", 1);
            return true; // strikes Stop's own call
        case LinkFault::HangUpAndBack:
            fake.script("unplugged", 1);
            return waitForStatusReads(3);
        case LinkFault::WayOut:
            break;
        }
        return true;
    }
    void comeBack() override { fake.script("unplugged", 0); }
    void comeBackIdle() override
    {
        fake.script("executing", 0);
        comeBack();
    }
    void answerAgain() override { fake.script("silent", 0); }
    int statusAnswers() const override
    {
        return run->kqw().cardIsAcquired() ? int(fake.names().count(QStringLiteral("get_status"))) : 0;
    }
    int exchanges() const override { return int(fake.calls().size()); }
    bool marking() const override { return fake.executing(); }
    QStringList messages() const override { return run->messages.all(); }
    Protocol& driver() override { return run->kqw(); }
    bool startAnotherJob() override
    {
        listsBegun = int(fake.names().count(QStringLiteral("set_start_list")));
        JczPlan another;
        another.add(pathfix::square(40, 40, 10), true, layer);
        QByteArray unused;
        return run->kqw().GenerateCuts(another.cuts, another.job, unused, false);
    }
    bool jobWaiting() const override
    {
        return run->kqw().workerThread()->startRequest.load()
            || fake.names().count(QStringLiteral("set_start_list")) > listsBegun;
    }
    // The window's timer probes the card, which finds a card that came back.
    void poll() override
    {
        run->clockMs += 250;
        run->kqw().IsReady();
    }

private:
    bool waitForStatusReads(int reads)
    {
        const qsizetype from = fake.calls().size();
        return waitUntil([&] { return fake.names().mid(from).count(QStringLiteral("read_status")) >= reads; }, kSetUpMs);
    }

    KqwFake fake;
    std::unique_ptr<KqwCardRun> run;
    qsizetype listsBegun = 0;
    JczLayer layer{QStringLiteral("C00")};
    JczPlan plan;
};

// The two USB boards share the fake and its faults; they differ in the
// status query that a fault hits.
template <typename Run>
class UsbBoardStopRig : public StopRig
{
public:
    using Request = std::remove_cvref_t<decltype(std::declval<Run&>().worker().request.load())>;
    UsbBoardStopRig(quint16 statusQuery, Request startRequest) : statusQuery(statusQuery), startRequest(startRequest) {}

    bool startLongJob() override
    {
        if (!run.connectAndWaitReady(kSetUpMs))
            return false;
        run.board->setListRunMs(kJobRunMs);
        plan.add(pathfix::square(10, 10, 20), true, layer);
        QByteArray unused;
        if (!run.driver.GenerateCuts(plan.cuts, plan.job, unused, false)
            || !waitUntil([this] { return run.board->executing() && run.driver.GetJobProgress() >= 0.0f; }, kSetUpMs))
            return false;
        run.board->setListRunMs(20); // the job's list runs on; a park list after it is short
        return true;
    }
    bool inject(LinkFault fault) override
    {
        switch (fault) {
        case LinkFault::LostReply:
            run.board->cutReplies(statusQuery, 0);
            return driverReportedAnError();
        case LinkFault::LateReply:
            run.board->delayReplies(statusQuery, 400);
            return driverReportedAnError();
        case LinkFault::GarbledReply:
            run.board->garbleReplies(statusQuery);
            return waitUntil([this] { return run.board->garbledRepliesTaken() > 0; }, kSetUpMs);
        case LinkFault::Silent:
        case LinkFault::SilentWayOut:
            run.board->setSilent(true);
            return driverReportedAnError();
        case LinkFault::CutAtStop:
            run.board->cutReplies(statusQuery, 0);
            return true; // strikes the reply that follows Stop
        case LinkFault::HangUpAndBack:
            run.board->unplug();
            return driverReportedAnError();
        case LinkFault::WayOut:
            break;
        }
        return true;
    }
    void comeBack() override { run.board->replug(true); }
    void comeBackIdle() override { run.board->replug(false); }
    void answerAgain() override { run.board->setSilent(false); }
    int statusAnswers() const override { return run.board->count(statusQuery); }
    int exchanges() const override { return int(run.board->commands().size()); }
    bool marking() const override { return run.board->executing(); }
    QStringList messages() const override { return run.messages.all(); }
    Protocol& driver() override { return run.driver; }
    bool startAnotherJob() override
    {
        JczPlan another;
        another.add(pathfix::square(40, 40, 10), true, layer);
        QByteArray unused;
        return run.driver.GenerateCuts(another.cuts, another.job, unused, false);
    }
    bool jobWaiting() const override
    {
        auto& worker = *run.driver.workerThread();
        return worker.list.queuedCount() > 0 || worker.request.load() == startRequest;
    }

private:
    bool driverReportedAnError() const
    {
        return waitUntil([this] { return run.messages.anyStartsWith(QStringLiteral("0: Error encountered")); }, kSetUpMs);
    }

    quint16 statusQuery;
    Request startRequest;
    Run run;
    JczLayer layer{QStringLiteral("C00")};
    JczPlan plan;
};

std::unique_ptr<StopRig> makeRig(const QString& kind)
{
    if (kind == QLatin1String("KQWFiber"))
        return std::make_unique<KqwStopRig>();
    if (kind == QLatin1String("JCZFiber"))
        return std::make_unique<UsbBoardStopRig<JczBoardRun>>(0x0007, JczRequest::JobQueued);
    return std::make_unique<UsbBoardStopRig<Ez3BoardRun>>(0x0051, Ez3Request::StartJob);
}

// Whether the text was said twice with none of the board's news (found
// again, the link lost) between: its repetition after the news keeps a job's
// outcome the last thing said; any other is a repeat.
bool saidAgainWithoutNews(const QStringList& said, const QString& text)
{
    bool sinceNews = false;
    for (const QString& line : said) {
        if (line.startsWith(QStringLiteral("0: Found")) || line.startsWith(QStringLiteral("0: Error encountered")))
            sinceNews = false;
        else if (line == text && std::exchange(sinceNews, true))
            return true;
    }
    return false;
}

// Each row on a fresh rig of each driver, its job marking and the row's fault struck.
template <typename Row, size_t N, typename Body>
void onEveryDriver(const Row (&rows)[N], const Body& body)
{
    for (const char* kind : {"KQWFiber", "JCZFiber", "EZCad 3"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(kind, row.what).toStdString());
            std::unique_ptr<StopRig> rig = makeRig(QString::fromLatin1(kind));
            ASSERT_TRUE(rig->startLongJob());
            ASSERT_TRUE(rig->inject(row.fault)) << "the fault never reached the driver";
            body(row, rig);
        }
    }
}

bool isWayOut(LinkFault fault)
{
    return fault == LinkFault::WayOut || fault == LinkFault::SilentWayOut;
}

TEST(GalvoStopFaults, StopAndTheWayOutReachTheBoardWhateverTheLinkDid)
{
    struct Row {
        const char* what;
        LinkFault fault;
        Outcome outcome;
    };
    const Row rows[] = {
        {"one lost reply during the job, then Stop", LinkFault::LostReply, Outcome::Stopped},
        {"one late reply during the job, then Stop", LinkFault::LateReply, Outcome::Stopped},
        {"one garbled reply during the job, then Stop", LinkFault::GarbledReply, Outcome::Stopped},
        {"a board that stopped answering, then Stop", LinkFault::Silent, Outcome::Unknown},
        {"the reply after Stop lost", LinkFault::CutAtStop, Outcome::Stopped},
        {"Stop while the board is gone; it comes back still marking", LinkFault::HangUpAndBack, Outcome::Stopped},
        {"the way out during the job", LinkFault::WayOut, Outcome::Gone},
        {"the way out with a board that stopped answering", LinkFault::SilentWayOut, Outcome::Gone},
    };
    onEveryDriver(rows, [](const Row& row, std::unique_ptr<StopRig>& rig) {
        // The way out blocks until the worker has ended, so it runs beside
        // the watch: the 1 s counts from its start.
        std::thread wayOut;
        if (isWayOut(row.fault))
            wayOut = std::thread([&rig] { rig->driver().stopThreads(); });
        else
            EXPECT_TRUE(rig->driver().Stop());
        if (row.fault == LinkFault::HangUpAndBack) {
            QThread::msleep(100);
            EXPECT_TRUE(rig->marking()) << "nothing reached the board while it was gone";
            rig->comeBack();
        }
        EXPECT_TRUE(waitUntil(
            [&] {
                if (!wayOut.joinable())
                    rig->poll();
                return !rig->marking();
            },
            1000))
            << "the abort reached the board within 1 s";
        if (wayOut.joinable())
            wayOut.join();
        if (row.outcome == Outcome::Stopped) {
            EXPECT_TRUE(waitUntil([&] {
                rig->poll();
                return rig->messages().contains(kStopped) && !rig->driver().IsBusy();
            })) << rig->messages().join(QLatin1Char('\n')).toStdString();
        } else if (row.outcome == Outcome::Unknown) {
            EXPECT_TRUE(waitUntil([&] { return rig->messages().contains(kUnknown); }));
            EXPECT_TRUE(rig->driver().IsBusy()) << "Stop stays offered";
            EXPECT_FALSE(rig->messages().contains(kStopped)) << "no board confirmed it";
        }
        const QStringList said = rig->messages();
        EXPECT_FALSE(std::any_of(said.begin(), said.end(), [](const QString& m) { return m.startsWith(kCompleted); }))
            << said.join(QLatin1Char('\n')).toStdString();
    });
}

// A board back idle after it went away during the job: the job may have
// ended or the board been reset unseen, so nothing is claimed and the driver
// stays busy, Stop offered, until Stop's abort resolves it.
TEST(GalvoStopFaults, ABoardBackIdleAfterALossKeepsTheJobUnresolvedUntilStop)
{
    for (const char* kind : {"KQWFiber", "JCZFiber", "EZCad 3"}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<StopRig> rig = makeRig(QString::fromLatin1(kind));
        ASSERT_TRUE(rig->startLongJob());
        ASSERT_TRUE(rig->inject(LinkFault::HangUpAndBack)) << "the board's loss never reached the driver";
        rig->comeBackIdle();
        ASSERT_TRUE(waitUntil([&] {
            rig->poll();
            return rig->statusAnswers() > 0;
        }, kSetUpMs)) << "the driver reached the board again";
        const int answered = rig->statusAnswers();
        ASSERT_TRUE(waitUntil([&] { return rig->statusAnswers() >= answered + 5; }, kSetUpMs));
        EXPECT_FALSE(rig->marking());
        EXPECT_TRUE(rig->driver().IsBusy()) << "the job's end is not known";
        const QStringList said = rig->messages();
        EXPECT_TRUE(said.contains(kUnknown));
        EXPECT_FALSE(saidAgainWithoutNews(said, kUnknown)) << said.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(said.last(), kUnknown) << "the status line ends on the job's state";
        EXPECT_FALSE(said.contains(kStopped));
        EXPECT_FALSE(std::any_of(said.begin(), said.end(), [](const QString& m) { return m.startsWith(kCompleted); }));
        EXPECT_TRUE(rig->driver().Stop());
        EXPECT_TRUE(waitUntil([&] {
            rig->poll();
            return rig->messages().contains(kStopped) && !rig->driver().IsBusy();
        })) << rig->messages().join(QLatin1Char('\n')).toStdString();
    }
}

// The window's status line shows the last thing a galvo driver said. After
// Stop, whatever the link did, it ends on the job's outcome: not on the board
// found again after a reconnect, nor on the lost link, which is said once per
// loss however often the driver tries a board that stays silent. It is read
// once the driver has gone on asking the board for a while, past its
// reconnect and start-up.
TEST(GalvoStopFaults, TheStatusLineEndsOnTheJobsOutcome)
{
    const QString lost = QStringLiteral("0: Error encountered - Disconnected");
    struct Row {
        const char* what;
        LinkFault fault;
        bool answersAgain;
        QString outcome;
    };
    const Row rows[] = {
        {"the reply after Stop lost", LinkFault::CutAtStop, false, kStopped},
        {"a board that stopped answering, then Stop", LinkFault::Silent, false, kUnknown},
        {"a board that stopped answering, then Stop, then answers again", LinkFault::Silent, true, kStopped},
    };
    onEveryDriver(rows, [&lost](const Row& row, std::unique_ptr<StopRig>& rig) {
        EXPECT_TRUE(rig->driver().Stop());
        const auto askedOn = [&](int more) {
            const int from = rig->exchanges();
            return waitUntil([&] {
                rig->poll();
                return rig->exchanges() >= from + more;
            }, kSetUpMs);
        };
        if (row.answersAgain) {
            ASSERT_TRUE(askedOn(10)) << "the driver gave up on the board";
            rig->answerAgain();
        }
        ASSERT_TRUE(waitUntil([&] {
            rig->poll();
            return rig->messages().contains(row.outcome) && (row.outcome != kStopped || !rig->driver().IsBusy());
        }, kSetUpMs)) << rig->messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(askedOn(10)) << "the driver stopped asking the board";
        const QStringList said = rig->messages();
        EXPECT_EQ(said.last(), row.outcome) << said.join(QLatin1Char('\n')).toStdString();
        EXPECT_LE(said.count(lost), 1) << said.join(QLatin1Char('\n')).toStdString();
    });
}

// A board that stopped answering while it marked, then Stop: the last job's
// state is unknown, and another job is refused with a word, nothing of it
// queued. Once the board answers again and the abort is confirmed, a job is
// taken again.
TEST(GalvoStopFaults, AJobIsRefusedWhileTheLastOnesStateIsUnknown)
{
    const QString refused = QStringLiteral("2: ") + jobRefusedWhileStateUnknownText();
    const struct Row {
        const char* what;
        LinkFault fault;
    } rows[] = {{"a board that stopped answering, then Stop", LinkFault::Silent}};
    onEveryDriver(rows, [&](const Row&, std::unique_ptr<StopRig>& rig) {
        EXPECT_TRUE(rig->driver().Stop());
        ASSERT_TRUE(waitUntil([&] {
            rig->poll();
            return rig->messages().contains(kUnknown);
        }, kSetUpMs)) << rig->messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(rig->driver().LastJobStateUnknown());
        EXPECT_FALSE(rig->startAnotherJob());
        EXPECT_EQ(rig->messages().last(), refused) << rig->messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(rig->jobWaiting()) << "the refused job was queued";

        rig->answerAgain();
        ASSERT_TRUE(waitUntil([&] {
            rig->poll();
            return rig->messages().contains(kStopped) && !rig->driver().IsBusy();
        }, kSetUpMs)) << rig->messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(rig->driver().LastJobStateUnknown());
        EXPECT_TRUE(rig->startAnotherJob()) << rig->messages().join(QLatin1Char('\n')).toStdString();
    });
}

std::string hexOps(const QList<GalvoBoardRecord>& records)
{
    QStringList ops;
    for (const GalvoBoardRecord& r : records)
        ops << QString::number(r.op, 16);
    return ops.join(QLatin1Char(' ')).toStdString();
}

// A Stop pressed while the job's first list is on its way to the board (a
// slow link holds the transfer): the list is never started. Between its
// transfer and the abort the board gets no execute (JCZ) or start (EZCad 3)
// command, and it marks nothing.
template <typename Run>
void stopDuringTheFirstListWrite(quint16 markOp, quint16 startCommand, quint16 abortCommand)
{
    Run run;
    ASSERT_TRUE(run.connectAndWaitReady(kSetUpMs));
    run.board->holdNextListWith(markOp);
    const auto release = qScopeGuard([&] { run.board->releaseListWrite(); });
    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    plan.add(pathfix::square(10, 10, 20), true, layer);
    QByteArray unused;
    ASSERT_TRUE(run.driver.GenerateCuts(plan.cuts, plan.job, unused, false));
    ASSERT_TRUE(waitUntil([&] { return run.board->listWriteHeld(); }, kSetUpMs)) << "no list was written";
    ASSERT_TRUE(run.driver.Stop());
    run.board->releaseListWrite();
    ASSERT_TRUE(run.waitIdle(kSetUpMs)) << run.messages.all().join(QLatin1Char('\n')).toStdString();
    // The job's list among the transfers: the first with a mark.
    const QList<QList<GalvoBoardRecord>> lists = run.board->lists();
    const qsizetype job = std::find_if(lists.begin(), lists.end(), [&](const QList<GalvoBoardRecord>& l) {
        return std::any_of(l.begin(), l.end(), [&](const GalvoBoardRecord& r) { return r.op == markOp; });
    }) - lists.begin();
    ASSERT_LT(job, lists.size());
    const QList<GalvoBoardRecord> traffic = run.board->traffic();
    auto list = traffic.begin();
    for (qsizetype seen = -1; list != traffic.end(); ++list)
        if (list->op == FakeGalvoBoard::listMarker && ++seen == job)
            break;
    ASSERT_NE(list, traffic.end());
    const auto abort =
        std::find_if(list, traffic.end(), [&](const GalvoBoardRecord& r) { return r.op == abortCommand; });
    ASSERT_NE(abort, traffic.end()) << "no abort after Stop";
    EXPECT_EQ(std::count_if(list, abort, [&](const GalvoBoardRecord& r) { return r.op == startCommand; }), 0)
        << "the list was started after Stop: " << hexOps(QList<GalvoBoardRecord>(list, abort + 1));
    EXPECT_FALSE(run.messages.has(kCompleted));
}

TEST(GalvoStopFaults, AStopDuringTheFirstListsTransferKeepsTheListFromStarting)
{
    {
        SCOPED_TRACE("JCZFiber");
        stopDuringTheFirstListWrite<JczBoardRun>(0x8005, 0x0005, 0x001F);
    }
    {
        SCOPED_TRACE("EZCad 3");
        stopDuringTheFirstListWrite<Ez3BoardRun>(0x8061, 0x0003, 0x0004);
    }
}

} // namespace galvostopfaults
