#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "laser/gcode/Protocol_GRBL.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>

namespace {

class CommandSequence : public ConnectedDriver<Protocol_GRBL>
{
protected:
    void connectIdle()
    {
        connect(false);
        ASSERT_TRUE(waitForIdle());
        fake.clearRecord();
    }
};

} // namespace

TEST_F(CommandSequence, StreamsTheLinesAndRestoresTheTransferMode)
{
    connectIdle();
    const int transferBefore = driver->synchronousTransfer.load();
    EXPECT_TRUE(driver->sendCommandSequence("$32=1\nG0 X1\n"));
    EXPECT_EQ(driver->synchronousTransfer.load(), transferBefore);
    EXPECT_TRUE(fake.waitForLine("G0 X1", kEventWaitMs));
    EXPECT_TRUE(fake.waitForLine("$32=1", 100));
    EXPECT_FALSE(driver->isUserJob.load());
}

TEST_F(CommandSequence, RefusedAtOnceWhileAJobStreams)
{
    connectIdle();
    fake.setReply("G4 P9", {}); // never acknowledged: the job stays busy
    ASSERT_EQ(driver->SendJob("G4 P9\n", 0, false), TransferOk);
    ASSERT_TRUE(waitUntil([&] { return driver->IsBusy(); }, 3000));
    driver->synchronousTransfer.store(0);
    EXPECT_FALSE(driver->sendCommandSequence("G0 X1\n"));
    EXPECT_EQ(driver->synchronousTransfer.load(), 0);
    EXPECT_EQ(fake.count("G0 X1"), 0);
    // Its "ok" is the job's only once the line is out: the driver sets busy
    // before it writes, and an answer ahead of the line is no answer to it.
    ASSERT_TRUE(fake.waitForLine("G4 P9", kEventWaitMs));
    fake.sendLines({"ok"}); // the job ends, once the reply limit shows no answer comes too many
    EXPECT_TRUE(waitForIdle(kEventWaitMs));
}

TEST_F(CommandSequence, FailsWhenTheLinkDropsWhileItWaits)
{
    connectIdle(); // the wait outlasts the unplugging
    driver->done.store(false); // an earlier hand-over that has not finished
    // The wait runs beside the test's thread, which owns the fake's socat
    // process and so must be the one to pull the plug.
    std::atomic<bool> sent{true};
    std::thread waiter([this, &sent] { sent = driver->sendCommandSequence("G0 X1\n"); });
    QThread::msleep(300);
    fake.unplug();
    waiter.join();
    EXPECT_FALSE(sent.load());
    EXPECT_FALSE(driver->commandPending.load()) << "nothing is left to run when the link comes back";
}
