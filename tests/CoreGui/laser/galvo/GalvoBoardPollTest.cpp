// A worker that waits for its board asks it at a pace, not as fast as the
// board answers: the fake answers at once, as a fast board does, and holds
// each wait for a while on its own clock. Over the held time the worker's
// queries stay within one per pace interval; a worker that spins asks tens
// of thousands of times.
#include "CoreGui/laser/galvo/Ez3BoardFixture.h"

#include "laser/galvo/GalvoPollPace.h"

#include <gtest/gtest.h>

#include <functional>

namespace galvoboardpoll {

constexpr int kHeldMs = 300;
constexpr int kSetUpMs = 20000;
constexpr quint16 kJczQueryStatus = 0x0007;
constexpr quint16 kJczReadInputs = 0x0025;
constexpr quint16 kEz3ReadStatus = 0x0051;

// The most queries a paced wait makes in `ms`, with a few for its ends.
int pacedAtMost(int ms)
{
    return int(qint64(ms) * 1000 / GalvoPollPace::intervalUs) + 8;
}

// Queries of `op` that arrived within the held time from `from` on the board's clock.
int askedWithin(const FakeGalvoBoard& board, quint16 op, qint64 from)
{
    const QList<GalvoBoardRecord> commands = board.commands();
    const QList<qint64> at = board.arrivals();
    int asked = 0;
    for (qsizetype i = 0; i < commands.size() && i < at.size(); ++i)
        asked += commands[i].op == op && at[i] >= from && at[i] < from + kHeldMs ? 1 : 0;
    return asked;
}

// Enough squares for a job of several lists.
constexpr int kListsOfSquares = 300;

bool startJob(Protocol& driver, JczPlan& plan, JczLayer& layer, int squares = 1)
{
    for (int i = 0; i < squares; ++i)
        plan.add(pathfix::square(float(10 + i % 50), float(10 + i / 50), 5), true, layer);
    QByteArray unused;
    return driver.GenerateCuts(plan.cuts, plan.job, unused, false);
}

// When the board's first list arrived: the first command that follows it.
qint64 firstListArrival(const FakeGalvoBoard& board)
{
    const QList<GalvoBoardRecord> traffic = board.traffic();
    const QList<GalvoBoardRecord> commands = board.commands();
    const QList<qint64> at = board.arrivals();
    qsizetype command = 0;
    for (const GalvoBoardRecord& r : traffic) {
        if (r.op == FakeGalvoBoard::listMarker)
            return command < at.size() ? at[command] : -1;
        ++command;
    }
    return -1;
}

// Each case sets its board up, starts the wait and returns when it began on the board's clock
// (-1: it never did).
template <typename Run>
struct PollCase {
    const char* what;
    quint16 polled;
    std::function<qint64(Run&, JczPlan&, JczLayer&)> hold;
};

template <typename Run>
void checkPaced(const PollCase<Run>& c)
{
    SCOPED_TRACE(c.what);
    Run run;
    ASSERT_TRUE(run.connectAndWaitReady(kSetUpMs));
    JczPlan plan;
    JczLayer layer(QStringLiteral("C00"));
    const qint64 from = c.hold(run, plan, layer);
    ASSERT_GE(from, 0) << "the wait never began";
    ASSERT_TRUE(waitUntil([&] { return run.board->nowMs() > from + kHeldMs; }, kSetUpMs));
    const int asked = askedWithin(*run.board, c.polled, from);
    EXPECT_GT(asked, 0) << "the worker did not wait on the board";
    EXPECT_LE(asked, pacedAtMost(kHeldMs)) << "queries in " << kHeldMs << " ms";
}

TEST(GalvoBoardPoll, AWaitingWorkerAsksItsBoardAtAPace)
{
    const PollCase<JczBoardRun> jcz[] = {
        {"JCZ: a board that takes no further list for a while, as a job streams", kJczQueryStatus,
         [](JczBoardRun& run, JczPlan& plan, JczLayer& layer) -> qint64 {
             run.board->setNotReadyAfterNextListMs(kHeldMs);
             if (!startJob(run.driver, plan, layer, kListsOfSquares))
                 return -1;
             return waitUntil([&] { return !run.board->lists().isEmpty(); }, kSetUpMs) ? firstListArrival(*run.board) : -1;
         }},
        {"JCZ: the park list after Stop", kJczQueryStatus,
         [](JczBoardRun& run, JczPlan& plan, JczLayer& layer) -> qint64 {
             run.board->setListRunMs(30000);
             if (!startJob(run.driver, plan, layer) || !waitUntil([&] { return run.board->executing(); }, kSetUpMs))
                 return -1;
             run.board->setListRunMs(kHeldMs);
             const qint64 from = run.board->nowMs();
             run.driver.Stop();
             return waitUntil([&] { return run.board->firstCommandFrom(0x0005, from) >= 0; }, kSetUpMs)
                 ? run.board->firstCommandFrom(0x0005, from)
                 : -1;
         }},
        {"JCZ: an external axis homing", kJczReadInputs,
         [](JczBoardRun& run, JczPlan&, JczLayer&) -> qint64 {
             run.board->setInputs(quint16(1u << 14)); // the home switch's input reads ready
             run.board->setAxisRunMs(kHeldMs);
             const qint64 from = run.board->nowMs();
             if (!run.driver.HomeMotor(0, 100, 1000, 100, 10000))
                 return -1;
             return waitUntil([&] { return run.board->firstCommandFrom(0x0028, from) >= 0; }, kSetUpMs)
                 ? run.board->firstCommandFrom(0x0028, from)
                 : -1;
         }},
    };
    for (const auto& c : jcz)
        checkPaced(c);
    const PollCase<Ez3BoardRun> ez3[] = {
        {"EZCad 3: a board that takes no list yet, as the job's first goes out", kEz3ReadStatus,
         [](Ez3BoardRun& run, JczPlan& plan, JczLayer& layer) -> qint64 {
             const qint64 from = run.board->nowMs();
             run.board->setFullForMs(kHeldMs);
             return startJob(run.driver, plan, layer) ? from : -1;
         }},
    };
    for (const auto& c : ez3)
        checkPaced(c);
}

} // namespace galvoboardpoll
