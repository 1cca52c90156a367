#include "base/TaskQueue.h"

#include <QMutex>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

// Entries from the worker and the owning thread, in the order they happened.
class EventLog
{
public:
    void add(const QString& entry)
    {
        QMutexLocker lock(&mutex);
        entries.append(entry);
    }
    QStringList taken()
    {
        QMutexLocker lock(&mutex);
        return entries;
    }

private:
    QMutex mutex;
    QStringList entries;
};

// A result that says when it is freed.
struct TrackedResult {
    explicit TrackedResult(std::atomic<int>& liveCount) : live(liveCount) { ++live; }
    TrackedResult(const TrackedResult& other) : live(other.live) { ++live; }
    ~TrackedResult() { --live; }
    std::atomic<int>& live;
};

} // namespace

TEST(TaskQueue, RunsJobsInQueueOrderEachCallbackBeforeTheNextWork)
{
    TaskQueue queue;
    EventLog log;
    int delivered = 0;
    for (int n = 1; n <= 3; ++n) {
        queue.enqueue(
            [&log, n] {
                log.add(QStringLiteral("work %1").arg(n));
                QThread::msleep(10); // gives a wrongly started next job the chance to overtake
                return std::any(n * 10);
            },
            [&log, &delivered, n](std::any result, bool error, quint32) {
                EXPECT_FALSE(error);
                EXPECT_EQ(std::any_cast<int>(result), n * 10);
                log.add(QStringLiteral("callback %1").arg(n));
                ++delivered;
            });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered == 3; }, 10000));
    EXPECT_EQ(log.taken(), QStringList({"work 1", "callback 1", "work 2", "callback 2", "work 3", "callback 3"}));
    EXPECT_TRUE(queue.isIdle());
}

TEST(TaskQueue, CallbacksRunOnTheOwningThread)
{
    TaskQueue queue;
    QThread* workThread = nullptr;
    QThread* callbackThread = nullptr;
    queue.enqueue([&] { workThread = QThread::currentThread(); return std::any(); },
                  [&](std::any, bool, quint32) { callbackThread = QThread::currentThread(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return callbackThread != nullptr; }, 10000));
    EXPECT_EQ(callbackThread, QThread::currentThread());
    EXPECT_NE(workThread, QThread::currentThread());
}

TEST(TaskQueue, FailedWorkReachesItsCallbackWithTheErrorSet)
{
    struct Case {
        const char* name;
        TaskQueue::Work work;
    };
    const Case cases[] = {
        {"throws", [] () -> std::any { throw std::runtime_error("broken"); }},
        {"throws a non-exception", [] () -> std::any { throw 42; }},
        {"empty work", TaskQueue::Work()},
    };
    for (const Case& c : cases) {
        TaskQueue queue;
        bool called = false;
        bool gotError = false;
        bool hadValue = true;
        queue.enqueue(c.work, [&](std::any result, bool error, quint32) {
            called = true;
            gotError = error;
            hadValue = result.has_value();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return called; }, 10000)) << c.name;
        EXPECT_TRUE(gotError) << c.name;
        EXPECT_FALSE(hadValue) << c.name;
    }
}

TEST(TaskQueue, AThrowingOrEmptyCallbackDoesNotStopTheQueue)
{
    TaskQueue queue;
    bool secondDelivered = false;
    queue.enqueue([] { return std::any(1); }, [](std::any, bool, quint32) { throw std::runtime_error("callback"); });
    queue.enqueue([] { return std::any(1); }, TaskQueue::Callback());
    queue.enqueue([] { return std::any(2); }, [&](std::any, bool, quint32) { secondDelivered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondDelivered; }, 10000));
    EXPECT_TRUE(queue.isIdle());
}

TEST(TaskQueue, DestroyingDuringALongJobWaitsForItAndRunsNoCallback)
{
    std::atomic<int> liveResults = 0;
    std::atomic<bool> started = false;
    std::atomic<bool> release = false;
    std::atomic<bool> finished = false;
    int callbacks = 0;
    auto countCallback = [&callbacks](std::any, bool, quint32) { ++callbacks; };
    auto queue = std::make_unique<TaskQueue>();
    queue->enqueue(
        [&] {
            started = true;
            while (!release)
                QThread::msleep(1);
            finished = true;
            return std::any(TrackedResult(liveResults));
        },
        countCallback);
    for (int n = 0; n < 2; ++n)
        queue->enqueue([&] { return std::any(TrackedResult(liveResults)); }, countCallback);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 10000));

    release = true;
    queue.reset();

    EXPECT_TRUE(finished) << "the running job was not waited for";
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(liveResults, 0) << "a dropped result was not freed";
    // The worker's finished signal may still be queued; it must find no receiver.
    QCoreApplication::processEvents();
    EXPECT_EQ(callbacks, 0);
}

TEST(TaskQueue, DestroyingAnIdleQueueAfterDeliveredJobs)
{
    auto queue = std::make_unique<TaskQueue>();
    int callbacks = 0;
    queue->enqueue([] { return std::any(); }, [&](std::any, bool, quint32) { ++callbacks; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return callbacks == 1; }, 10000));
    queue.reset();
    EXPECT_EQ(callbacks, 1);
}

TEST(TaskQueue, CallbackMayQueueTheNextJob)
{
    TaskQueue queue;
    QStringList order;
    queue.enqueue([] { return std::any(); },
                  [&](std::any, bool, quint32) {
                      order << "first";
                      queue.enqueue([] { return std::any(); }, [&](std::any, bool, quint32) { order << "third"; });
                  });
    queue.enqueue([] { return std::any(); }, [&](std::any, bool, quint32) { order << "second"; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 10000));
    EXPECT_EQ(order, QStringList({"first", "second", "third"}));
}

TEST(TaskQueue, TheGlobalQueueIsOneQueueThatRunsJobs)
{
    TaskQueue& shared = globalTaskQueue();
    EXPECT_EQ(&shared, &globalTaskQueue());
    bool delivered = false;
    shared.enqueue([] { return std::any(QStringLiteral("done")); },
                   [&](std::any result, bool, quint32) { delivered = std::any_cast<QString>(result) == "done"; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered; }, 10000));
}
