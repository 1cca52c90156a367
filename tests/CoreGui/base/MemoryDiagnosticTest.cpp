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
    auto guard = diagnostic->addSentinel("autoguard init 0");
    ASSERT_TRUE(counter.waitFor([&] { return counter.loops >= 2; }));
    EXPECT_EQ(counter.failures, 0);
    EXPECT_TRUE(diagnostic->checker().isRunning());
    diagnostic.reset(); // stops and joins its thread; the entry outlives it
    EXPECT_EQ(guard->block[0], MemoryDiagnosticEntry::Pattern);
}

TEST(MemoryDiagnostic, DescribeMapsChangedWordsAndShowsTheirBytes)
{
    MemoryDiagnosticThread checker;
    auto entry = checker.addEntry("x");
    entry->block[5] = 0x64636261; // "abcd" in memory order
    const QByteArray picture = entry->describe(32);
    EXPECT_TRUE(picture.startsWith('*' + QByteArray(31, '.') + " (diff 1) 5:\"abcd\" ")) << picture.constData();

    struct Case {
        quint32 word;
        QByteArray shown;
    };
    const Case cases[] = {
        {0x00000001u, "\\x01\\x00\\x00\\x00"},
        {0x7E207F80u, "\\x80\\x7F ~"},
        {0x41414141u, "AAAA"},
    };
    for (const Case& c : cases) {
        auto e = checker.addEntry("y");
        e->block[1023] = c.word;
        EXPECT_EQ(e->describe(32), QByteArray(31, '.') + "* (diff 1) 1023:\"" + c.shown + "\" ") << c.shown.constData();
    }

    // Two runs; a map of 100 columns has a last, partial group of its own.
    auto runs = checker.addEntry("z");
    runs->block[0] = 0x5A5A5A5A;
    runs->block[1] = 0x5A5A5A5A;
    runs->block[3] = 0x5A5A5A5A;
    const QByteArray two = runs->describe(100);
    EXPECT_EQ(two.left(two.indexOf(' ')).size(), 103);
    EXPECT_TRUE(two.endsWith(" (diff 3) 0:\"ZZZZZZZZ\" 3:\"ZZZZ\" ")) << two.constData();

    MemoryDiagnosticEntry blockless;
    EXPECT_TRUE(blockless.describe(32).isEmpty());
}

TEST(MemoryDiagnostic, FailureReportShowsNeighboursAndShortensIntactRuns)
{
    MemoryDiagnosticThread checker;
    QList<std::shared_ptr<MemoryDiagnosticEntry>> entries;
    for (int i = 0; i < 6; ++i)
        entries.append(checker.addEntry("guard " + QByteArray::number(i)));
    auto byAddress = entries;
    std::sort(byAddress.begin(), byAddress.end(),
              [](const auto& a, const auto& b) { return std::less<const void*>()(a->block.get(), b->block.get()); });
    byAddress[2]->block[7] = 0; // the third in memory

    MessageCapture capture;
    checker.reportFailuresLocked();
    const QStringList lines = capture.messages();
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "Memory Diagnostic:(0) entries:6");
    EXPECT_EQ(lines[1], "memory block failed integrity check:" + byAddress[2]->name + " 4 bytes different");
    EXPECT_EQ(lines[2], QString::fromLatin1(byAddress[1]->summary()));
    EXPECT_TRUE(lines[3].startsWith(QString::fromLatin1(byAddress[2]->summary()) + "  ")) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].startsWith("[FAIL:"));
    EXPECT_EQ(lines[4], QString::fromLatin1(byAddress[3]->summary()));
    EXPECT_TRUE(lines[4].startsWith("[  ok:"));
    EXPECT_EQ(lines[5], "...");
    EXPECT_NE(byAddress[2]->failedAt, 0u);
}

TEST(MemoryDiagnostic, SentinelsGrowToSixtyFourAndThenRotate)
{
    MemoryDiagnostic diagnostic;
    for (int loop = 0; loop < 64; ++loop)
        diagnostic.loopComplete(); // as after each check loop
    EXPECT_EQ(diagnostic.permanentCount(), 64);
    EXPECT_EQ(diagnostic.rotatingCount(), 0);
    for (int loop = 0; loop < 64; ++loop)
        diagnostic.loopComplete();
    EXPECT_EQ(diagnostic.rotatingCount(), 64);
    for (int loop = 0; loop < 100; ++loop)
        diagnostic.loopComplete();
    EXPECT_EQ(diagnostic.permanentCount(), 64);
    EXPECT_EQ(diagnostic.rotatingCount(), 64);
    EXPECT_EQ(diagnostic.checker().entryCount(), 128) << "released sentinels are no longer checked";
}

TEST(MemoryDiagnostic, DestructionReportsOnlyWhenAskedOrAfterAFailure)
{
    {
        MessageCapture capture;
        {
            MemoryDiagnostic quiet;
            quiet.addSentinel("a");
        }
        EXPECT_TRUE(capture.messages().isEmpty()) << capture.messages().join('\n').toStdString();
    }
    {
        MessageCapture capture;
        {
            MemoryDiagnostic verbose(true);
            verbose.addSentinel("a");
        }
        const QStringList lines = capture.messages();
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith("Memory Diagnostic ("));
        EXPECT_TRUE(lines[1].startsWith("[  ok:") && lines[1].endsWith(" a]"));
    }
    {
        MessageCapture capture;
        std::shared_ptr<MemoryDiagnosticEntry> victim;
        {
            MemoryDiagnostic diagnostic;
            victim = diagnostic.addSentinel("victim");
            diagnostic.memoryFailed(); // as the failure signal does
            capture.clear();
            diagnostic.checker().corruptWord(0, 0, 1); // under the checker's lock
        }
        const QStringList lines = capture.messages();
        EXPECT_TRUE(lines.contains("memory block failed integrity check:victim 4 bytes different"));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("[FAIL:"); }));
    }
}

TEST(MemoryDiagnostic, SelfTestWritesOneWordOnlyWhenSwitchedOnAndTwoSentinelsLive)
{
    // Each draw is a 32-bit number reduced to a range r as (draw * r) >> 32.
    struct Case {
        const char* name;
        bool selfTest;
        int sentinels;
        quint32 draw;          // every draw returns this
        int entry, word;       // where the write lands; -1: nothing written
        quint32 value;
    } cases[] = {
        {"switch off", false, 2, 0x80000000u, -1, 0, 0},
        {"one sentinel", true, 1, 0x80000000u, -1, 0, 0},
        {"lowest draws", true, 2, 0u, 0, 0, 0u},
        {"middle draws", true, 3, 0x80000000u, 1, 511, 1073741823u},
        {"highest draws never reach the last word", true, 2, 0xFFFFFFFFu, 1, 1022, 2147483646u},
    };
    for (const Case& c : cases) {
        MemoryDiagnostic diagnostic(false, c.selfTest);
        diagnostic.setRandomSource([&c] { return c.draw; });
        QList<std::shared_ptr<MemoryDiagnosticEntry>> sentinels;
        for (int i = 0; i < c.sentinels; ++i)
            sentinels.append(diagnostic.addSentinel("s" + QByteArray::number(i)));
        diagnostic.injectFault();
        for (int i = 0; i < c.sentinels; ++i) {
            const auto& s = *sentinels[i];
            for (int w = 0; w < MemoryDiagnosticEntry::Words; ++w) {
                const bool hit = i == c.entry && w == c.word;
                EXPECT_EQ(s.block[w], hit ? c.value : s.pattern) << c.name << " entry " << i << " word " << w;
                if (s.block[w] != (hit ? c.value : s.pattern))
                    break;
            }
        }
    }
}
