#include "base/Cancellable.h"
#include "base/TaskQueue.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A poster's job as the camera code pairs it: the work returns at once once
// cancelled, and the callback drops a result that came after cancelling.
struct PostedJob {
    Cancellable cancel;
    std::atomic<bool> workRan{false};
    bool delivered = false;
    bool completed = false;
};

void post(TaskQueue& queue, PostedJob& job, TaskQueue::Work longWork = {})
{
    queue.enqueue(
        [&job, cancel = job.cancel, longWork]() -> std::any {
            if (cancel.isCancelled())
                return {};
            job.workRan = true;
            return longWork ? longWork() : std::any(1);
        },
        [&job, cancel = job.cancel](std::any result, bool, quint32) {
            job.completed = true;
            if (result.has_value() && !cancel.isCancelled())
                job.delivered = true;
        });
}

} // namespace

TEST(Cancellable, CopiesShareOneWordAndAHandleWithoutOneReadsCancelled)
{
    const Cancellable first;
    const Cancellable other;
    Cancellable copy = first;
    EXPECT_FALSE(first.isCancelled());
    copy.cancel();
    EXPECT_TRUE(first.isCancelled()) << "a copy's cancel did not reach the original";
    EXPECT_FALSE(other.isCancelled()) << "separate handles share a word";

    Cancellable live;
    const Cancellable taken = std::move(live);
    EXPECT_FALSE(taken.isCancelled());
    EXPECT_TRUE(live.isCancelled()); // NOLINT(bugprone-use-after-move): a handle without a word
    live.cancel();                   // cancelling it is harmless
}

TEST(Cancellable, ALongJobCancelledWhileRunningStopsAtItsNextCheckAndDeliversNothing)
{
    TaskQueue queue;
    PostedJob job;
    std::atomic<int> steps = 0;
    post(queue, job, [&steps, cancel = job.cancel]() -> std::any {
        // Far longer than the test waits, unless the word is checked.
        for (int step = 0; step < 600000; ++step) {
            if (cancel.isCancelled())
                return std::any(step); // a partial result the callback must drop
            ++steps;
            QThread::usleep(100);
        }
        return std::any(-1);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps > 5; }, 10000));
    job.cancel.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return job.completed; }, 10000)) << "the cancelled job kept running";
    EXPECT_FALSE(job.delivered);
    EXPECT_TRUE(queue.isIdle());
}

TEST(Cancellable, JobsCancelledBeforeTheyStartNeverRunTheirWork)
{
    TaskQueue queue;
    std::atomic<bool> release = false;
    PostedJob blocker;
    post(queue, blocker, [&release]() -> std::any {
        while (!release)
            QThread::msleep(1);
        return std::any(1);
    });
    PostedJob dropped;
    PostedJob kept;
    post(queue, dropped);
    post(queue, kept);
    dropped.cancel.cancel();
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept.completed; }, 10000));
    EXPECT_TRUE(blocker.delivered);
    EXPECT_TRUE(dropped.completed) << "a cancelled job still gets its callback, to free what it holds";
    EXPECT_FALSE(dropped.workRan) << "a job cancelled while waiting ran its work";
    EXPECT_FALSE(dropped.delivered);
    EXPECT_TRUE(kept.delivered) << "cancelling one job reached another";
}

// Cancelling from other threads while the worker checks: the sanitizers see
// every access. The owning thread runs no callback while it waits for the
// cancellers, and they cancel every job, so no callback may deliver.
TEST(Cancellable, CancellingFromOtherThreadsWhileJobsRunIsSafe)
{
    constexpr int JobCount = 200;
    TaskQueue queue;
    std::vector<PostedJob> jobs(JobCount);
    for (PostedJob& job : jobs)
        post(queue, job, [cancel = job.cancel]() -> std::any {
            for (int spin = 0; spin < 50 && !cancel.isCancelled(); ++spin)
                QThread::usleep(20);
            return std::any(1);
        });
    std::vector<std::thread> cancellers;
    for (int t = 0; t < 3; ++t)
        cancellers.emplace_back([&jobs, t] {
            for (int n = t; n < JobCount; n += 2) {
                jobs[std::size_t(n)].cancel.cancel();
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    for (std::thread& canceller : cancellers)
        canceller.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.isIdle(); }, 30000));
    for (int n = 0; n < JobCount; ++n) {
        const PostedJob& job = jobs[std::size_t(n)];
        EXPECT_TRUE(job.completed) << n;
        EXPECT_FALSE(job.delivered) << "job " << n << " was delivered although cancelled before its callback";
    }
}
