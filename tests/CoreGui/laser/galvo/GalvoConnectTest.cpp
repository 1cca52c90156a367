// A JCZ or EZCad 3 driver counts as busy from the moment its worker opens the
// board until the board is started up: the window takes "connected and not
// busy" for ready, and a job posted before the start-up would be dropped by
// it. The board holds many stale replies, which the worker reads away right
// after the opening, so the test looks in that moment.
#include "CoreGui/laser/galvo/Ez3BoardFixture.h"

#include "laser/galvo/JczCommandList.h"

#include <gtest/gtest.h>

#include <QThread>

namespace galvoconnect {

constexpr int kStaleReplies = 20000;
constexpr int kSetUpMs = 20000;

template <typename Run>
void busyUntilStartedUp(const char* what, quint16 query, const std::function<bool(Run&)>& disconnected)
{
    SCOPED_TRACE(what);
    Run run;
    {
        QByteArray record;
        appendCommandRecord(record, query, 0, 0, 0, 0, 0);
        const std::lock_guard guard(run.usb->lock);
        for (int i = 0; i < kStaleReplies; ++i)
            run.board->bulkWritten(record);
    }
    ASSERT_TRUE(run.driver.Connect());
    QElapsedTimer waited;
    waited.start();
    while (!run.driver.IsConnected() && waited.elapsed() < kSetUpMs)
        QThread::yieldCurrentThread();
    ASSERT_TRUE(run.driver.IsConnected()) << "the board was never opened";
    const bool busy = run.driver.IsBusy();
    ASSERT_TRUE(disconnected(run)) << "looked after the stale replies were read: the moment was missed";
    EXPECT_TRUE(busy) << "connected and not busy before the board was started up";
    EXPECT_TRUE(run.connectAndWaitReady(kSetUpMs));
    EXPECT_TRUE(waitUntil([&] { return !run.driver.IsBusy(); }, kSetUpMs)) << "free once started up";
}

TEST(GalvoConnect, ADriverIsBusyFromTheOpeningOfItsBoardToTheEndOfItsStartUp)
{
    busyUntilStartedUp<JczBoardRun>("JCZ", 0x0007, [](JczBoardRun& run) {
        return run.worker().linkState.load() == JczLinkState::Disconnected;
    });
    busyUntilStartedUp<Ez3BoardRun>("EZCad 3", 0x0051, [](Ez3BoardRun& run) {
        return run.worker().linkState.load() == Ez3LinkState::Disconnected;
    });
}

} // namespace galvoconnect
