#include "support/CapturingLogSvc.h"
#include "support/WaitFor.h"
#include "utils/thread/StopPointGuards.h"
#include "utils/thread/Thread.h"
#include "utils/thread/ThreadMaker.h"

#include <gtest/gtest.h>

#include <boost/thread/exceptions.hpp>

#include <atomic>
#include <chrono>
#include <unistd.h>

using utils::Thread;
using namespace std::chrono_literals;

namespace {

// A worker whose body the test supplies, counting the calls around it.
class ProbeThread : public Thread {
public:
    std::function<void(ProbeThread&)> body;
    bool allowStart = true;
    std::atomic<int> before{0}, bodies{0}, after{0};
    std::atomic<uint32_t> seenId{0};

    using Thread::enableStopPoint;
    ~ProbeThread() override { stopAndJoin(); }
    bool beforeThreadStart() override
    {
        ++before;
        return allowStart;
    }
    void run() override
    {
        seenId = threadID();
        ++bodies;
        if (body)
            body(*this);
    }
    void afterThreadStop() override { ++after; }
};

} // namespace

TEST(KitThread, AStartRefusedBeforeTheBodyRunsNothing)
{
    ProbeThread thread;
    thread.allowStart = false;
    EXPECT_EQ(thread.start(), SdkError::Success);
    EXPECT_TRUE(thread.join());
    EXPECT_EQ(thread.before, 1);
    EXPECT_EQ(thread.bodies, 0);
    EXPECT_EQ(thread.after, 0);
    EXPECT_FALSE(thread.isRunning());
}

TEST(KitThread, ABodyWatchingShouldStopEndsAfterStop)
{
    ProbeThread thread;
    std::atomic<bool> looping{false};
    thread.body = [&](ProbeThread&) {
        while (!Thread::shouldStop()) {
            looping = true;
            Thread::sleep(10);
        }
    };
    thread.start();
    ASSERT_TRUE(kittest::waitFor([&] { return looping.load(); }));
    EXPECT_TRUE(thread.isRunning());
    EXPECT_TRUE(thread.joinable());
    EXPECT_NE(thread.id(), 0u);
    EXPECT_EQ(thread.id(), thread.seenId) << "id() is the system id the body sees";
    thread.stop();
    EXPECT_TRUE(thread.join());
    EXPECT_EQ(thread.after, 1);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread.joinable());
    EXPECT_EQ(thread.id(), 0u);
}

TEST(KitThread, AStopEndsAStoppableSleepAtOnce)
{
    kittest::CapturingLogSvc::Scope log;
    ProbeThread thread;
    std::atomic<bool> sleeping{false};
    thread.body = [&](ProbeThread&) {
        sleeping = true;
        Thread::stoppableSleep(60000);
    };
    thread.start();
    ASSERT_TRUE(kittest::waitFor([&] { return sleeping.load(); }));
    const auto stopped = std::chrono::steady_clock::now();
    thread.stop();
    EXPECT_TRUE(thread.join());
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 30s) << "well before the sleep's end";
    EXPECT_EQ(thread.after, 1);
    EXPECT_EQ(log->count("D Utils: (Thread.cpp:"), 1u);
    EXPECT_EQ(log->count("thread exited normally by reached an exit point."), 1u);
}

TEST(KitThread, JoinWithoutAThreadOrFromTheBodyIsFalse)
{
    ProbeThread never;
    EXPECT_FALSE(never.join());
    EXPECT_FALSE(never.joinable());

    ProbeThread thread;
    std::atomic<int> selfJoin{-1};
    thread.body = [&](ProbeThread& self) { selfJoin = self.join() ? 1 : 0; };
    thread.start();
    EXPECT_TRUE(thread.join());
    EXPECT_EQ(selfJoin, 0);
}

TEST(KitThread, ASecondStartLetsTheFirstThreadGo)
{
    std::atomic<bool> release{false};
    std::atomic<int> entered{0}, ended{0};
    ProbeThread thread;
    thread.body = [&](ProbeThread&) {
        if (++entered == 1)
            kittest::waitFor([&] { return release.load(); });
        ++ended;
    };
    thread.start();
    ASSERT_TRUE(kittest::waitFor([&] { return entered == 1; }));
    thread.start();
    EXPECT_TRUE(thread.join()) << "waits for the second thread only";
    EXPECT_EQ(ended, 1);
    release = true;
    EXPECT_TRUE(kittest::waitFor([&] { return ended == 2; }));
    EXPECT_TRUE(kittest::waitFor([&] { return thread.after == 2; }));
}

TEST(KitThread, StopPointsAreOffInsideAnUnstoppableGuard)
{
    ProbeThread thread;
    std::atomic<bool> requested{false};
    std::atomic<int> stage{0};
    thread.body = [&](ProbeThread&) {
        EXPECT_TRUE(Thread::isStopPointEnabled());
        kittest::waitFor([&] { return Thread::shouldStop(); });
        requested = true;
        {
            utils::UnstoppableGuard unstoppable;
            EXPECT_FALSE(Thread::isStopPointEnabled());
            Thread::setStopPoint();
            Thread::stoppableSleep(1);
            EXPECT_TRUE(Thread::shouldStop()) << "the request stays pending";
            stage = 1;
            {
                utils::StoppableGuard stoppable(unstoppable);
                EXPECT_TRUE(Thread::isStopPointEnabled());
            }
            EXPECT_FALSE(Thread::isStopPointEnabled());
            stage = 2;
        }
        EXPECT_TRUE(Thread::isStopPointEnabled());
        Thread::setStopPoint();
        stage = 3;
    };
    thread.start();
    thread.stop();
    EXPECT_TRUE(thread.join());
    EXPECT_TRUE(requested);
    EXPECT_EQ(stage, 2) << "the stop point after the guard ends the body";
    EXPECT_EQ(thread.after, 1);
}

TEST(KitThread, ABodySwitchesItsOwnStopPointsOffAndOn)
{
    ProbeThread thread;
    std::atomic<int> stage{0};
    thread.body = [&](ProbeThread& self) {
        self.enableStopPoint(false);
        EXPECT_FALSE(Thread::isStopPointEnabled());
        kittest::waitFor([&] { return Thread::shouldStop(); });
        Thread::setStopPoint();
        Thread::stoppableSleep(1);
        EXPECT_TRUE(Thread::shouldStop()) << "the request stays pending";
        stage = 1;
        self.enableStopPoint(true);
        EXPECT_TRUE(Thread::isStopPointEnabled());
        Thread::setStopPoint();
        stage = 2;
    };
    thread.start();
    thread.stop();
    EXPECT_TRUE(thread.join());
    EXPECT_EQ(stage, 1) << "the stop point after switching them on ends the body";
    EXPECT_EQ(thread.after, 1);

    // On a thread the library did not start there is nothing to switch on.
    thread.enableStopPoint(true);
    EXPECT_FALSE(Thread::isStopPointEnabled());
}

TEST(KitThread, AThreadNotStartedByTheLibraryHasNoStopPoints)
{
    EXPECT_FALSE(Thread::shouldStop());
    EXPECT_FALSE(Thread::isStopPointEnabled());
    { utils::UnstoppableGuard unstoppable; }
    EXPECT_FALSE(Thread::isStopPointEnabled());
    Thread::setStopPoint();
    EXPECT_EQ(Thread::threadID(), static_cast<uint32_t>(::gettid()));
    EXPECT_GE(Thread::hardwareConcurrency(), 1u);
    EXPECT_GE(Thread::physicalConcurrency(), 1u);
}

TEST(KitThread, RethrowExceptionRaisesTheOneBeingHandled)
{
    kittest::CapturingLogSvc::Scope log;
    ProbeThread thread;
    thread.body = [](ProbeThread&) {
        try {
            throw std::runtime_error("inner");
        } catch (...) {
            try {
                Thread::rethrowException();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "inner");
            }
        }
    };
    thread.start();
    EXPECT_TRUE(thread.join());
    EXPECT_EQ(thread.after, 1);
    EXPECT_EQ(log->count("exit accidentally"), 0u);
}

TEST(KitThreadMaker, RunsItsCallableAndStopsBeforeItGoes)
{
    std::atomic<int> passes{0};
    {
        utils::ThreadMaker<void> worker([&] {
            while (!Thread::shouldStop()) {
                ++passes;
                Thread::sleep(1);
            }
        });
        worker.start();
        ASSERT_TRUE(kittest::waitFor([&] { return passes > 2; }));
    }
    const int after = passes;
    Thread::sleep(20);
    EXPECT_EQ(passes, after) << "the destructor stopped and joined the worker";
}
