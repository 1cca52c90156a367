#include "base/MemoryDiagnostic.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>

#include <functional>
#include <memory>

TEST(MemoryDiagnostic, FreshBlocksPassAndACorruptOneFailsOnce)
{
    MemoryDiagnosticThread checker; // not started: checked by hand
    auto intact = checker.addEntry("autoguard init 0");
    auto victim = checker.addEntry("autoguard init 1");
    ASSERT_TRUE(intact->block);
    EXPECT_EQ(intact->block[0], 42000042u);
    EXPECT_EQ(intact->block[MemoryDiagnosticEntry::Words - 1], 42000042u);

    QSignalSpy failures(&checker, &MemoryDiagnosticThread::memoryFailure);
    EXPECT_TRUE(checker.checkAll());
    EXPECT_TRUE(failures.isEmpty());

    MessageCapture capture;
    victim->block[5] = 0x64636261; // a stray write: "abcd"
    EXPECT_FALSE(checker.checkAll());
    EXPECT_NE(victim->failedAt, 0u);
    EXPECT_EQ(intact->failedAt, 0u);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(capture.messages(), QStringList{"memory block failed integrity check:autoguard init 1 4 bytes different"});

    const quint64 firstFailure = victim->failedAt;
    EXPECT_TRUE(checker.checkAll()) << "a failed block is not checked again";
    EXPECT_EQ(victim->failedAt, firstFailure);
    EXPECT_EQ(failures.size(), 1);
}

TEST(MemoryDiagnostic, CountsOnlyTheBytesThatChanged)
{
    MemoryDiagnosticThread checker;
    auto entry = checker.addEntry("x");
    EXPECT_EQ(entry->differingBytes(), 0);
    entry->block[0] ^= 0xFF00u;        // one byte
    entry->block[1023] ^= 0x01000001u; // two bytes
    EXPECT_EQ(entry->differingBytes(), 3);
}

namespace {
// Counts a worker thread's signals on the GUI thread (queued to a receiver
// living here), so the test reads the counts without racing the worker.
struct GuiThreadCounter {
    QObject receiver;
    int loops = 0;
    int failures = 0;

    explicit GuiThreadCounter(MemoryDiagnosticThread& checker)
    {
        QObject::connect(&checker, &MemoryDiagnosticThread::loopComplete, &receiver, [this] { ++loops; });
        QObject::connect(&checker, &MemoryDiagnosticThread::memoryFailure, &receiver, [this] { ++failures; });
    }

    bool waitFor(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return done();
    }
};
} // namespace

TEST(MemoryDiagnostic, BackgroundThreadFindsCorruptionAndStopsWhenAsked)
{
    MessageCapture capture;
    MemoryDiagnosticThread checker;
    GuiThreadCounter counter(checker);
    checker.addEntry("autoguard init 0");
    auto victim = checker.addEntry("autoguard init 1");
    victim->block[100] = 0; // corrupted before the checker runs: no race with its reads

    checker.startChecking();
    ASSERT_TRUE(counter.waitFor([&] { return counter.loops >= 3; }));
    EXPECT_EQ(counter.failures, 1) << "reported on the first pass only";

    checker.stop();
    EXPECT_TRUE(checker.isFinished());
    EXPECT_NE(victim->failedAt, 0u);
    const quint32 passes = checker.passCount();
    QThread::msleep(3 * MemoryDiagnosticThread::CheckIntervalMs);
    EXPECT_EQ(checker.passCount(), passes);
    EXPECT_TRUE(capture.messages().contains("memory block failed integrity check:autoguard init 1 4 bytes different"));
}

TEST(MemoryDiagnostic, AllocatedBlocksAreWatchedUntilDestroyed)
{
    auto diagnostic = std::make_unique<MemoryDiagnostic>();
    GuiThreadCounter counter(diagnostic->checker());
    auto guard = diagnostic->allocate("autoguard init 0");
    ASSERT_TRUE(counter.waitFor([&] { return counter.loops >= 2; }));
    EXPECT_EQ(counter.failures, 0);
    EXPECT_TRUE(diagnostic->checker().isRunning());
    diagnostic.reset(); // stops and joins its thread; the entry outlives it
    EXPECT_EQ(guard->block[0], MemoryDiagnosticEntry::Pattern);
}
