#include "support/CapturingLogSvc.h"
#include "utils/log/LogMgr.h"
#include "utils/log/Logger.h"
#include "utils/log/LoggerGuard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using utils::LogLevel;
using utils::Logger;

namespace {

// The manager's level for one scope.
struct ScopedLogLevel {
    LogLevel before = utils::LogMgr::instance()->getLogLevel();
    explicit ScopedLogLevel(LogLevel level) { utils::LogMgr::instance()->setLogLevel(level); }
    ~ScopedLogLevel() { utils::LogMgr::instance()->setLogLevel(before); }
};

} // namespace

TEST(KitLogger, ALineBelowTheLevelWritesNothingNotEvenItsStart)
{
    kittest::CapturingLogSvc::Scope log;
    ScopedLogLevel info(LogLevel::Info);
    Logger(LogLevel::Debug, "Param").write("hidden").write(42);
    EXPECT_EQ(log->starts(), 0);
    Logger(LogLevel::Error, "Param").write("shown ").write(42);
    EXPECT_EQ(log->lines(), std::vector<std::string>{"E Param: shown 42"});
}

TEST(KitLogger, ValuesAreWrittenAsTheTableSays)
{
    const unsigned char bytes[] = {0x01, 0xAB, 0xFF};
    const struct {
        std::function<void(Logger&)> write;
        std::string text;
    } cases[] = {
        {[&](Logger& l) { l.write(static_cast<const void*>(bytes), 3); }, "01 AB FF"},
        {[](Logger& l) { l.write(static_cast<const void*>(nullptr), 3); }, ""},
        {[](Logger& l) { l.write(SdkError::NotFound); }, "0x00230003"},
        {[](Logger& l) { l.write(1.5f); }, "1.50000000"},
        {[](Logger& l) { l.write(0.25); }, "0.2500000000000000"},
        {[](Logger& l) { l.write(-5000000000L); }, "-5000000000"},
        {[](Logger& l) { l.write(static_cast<unsigned char>(200)).write(static_cast<signed char>(-3)); }, "200-3"},
        {[](Logger& l) { l.write('x').write(std::string("yz")); }, "xyz"},
        {[](Logger& l) { l.write(reinterpret_cast<const void*>(uintptr_t(0xBEEF))); }, "0x000000000000BEEF"},
        {[](Logger& l) { l.write(L"a\U0001F600"); }, "a\xF0\x9F\x98\x80"},
        {[](Logger& l) { l.write(std::wstring(1, wchar_t(0xD800))); }, ""},
        {[](Logger& l) { l.printf("%s-%d", "ab", 7); }, "ab-7"},
    };
    for (const auto& c : cases) {
        kittest::CapturingLogSvc::Scope log;
        {
            Logger line(LogLevel::Info, "Utils");
            c.write(line);
        }
        EXPECT_EQ(log->lines(), std::vector<std::string>{"I Utils: " + c.text});
    }
}

TEST(KitLogger, UtilsOwnLinesStartWithTheirLocation)
{
    kittest::CapturingLogSvc::Scope log;
    utils::ErrorHandle::instance();  // logs that the hub is not loaded
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_THAT(log->lines()[0], testing::MatchesRegex(R"(E Utils: \(ErrorHandle\.cpp:[0-9]+\) please call .*)"));
}

TEST(KitLogger, AGuardWritesItsPairOfLines)
{
    kittest::CapturingLogSvc::Scope log;
    { utils::LoggerGuard guard(LogLevel::Debug, "Executor", "run", "Board.cpp", 12); }
    EXPECT_EQ(log->lines(), (std::vector<std::string>{"D Executor: (Board.cpp:12) begin run, file: Board.cpp, line: 12",
                                                      "D Executor: (Board.cpp:12) run finished"}));
}

TEST(KitLogger, TwoThreadsWriteWholeLines)
{
    // Every line a window of the filter of repeats of its own: the lines differ only in their numbers.
    std::atomic<int64_t> now{0};
    const utils::_impl::ScopedLogRepeatClock clock([&now] { return now += utils::_impl::LogRepeatFilter::kWindowMs; });
    kittest::CapturingLogSvc::Scope log;
    auto writer = [](const char* name) {
        for (int i = 0; i < 1000; ++i)
            Logger(LogLevel::Info, "Transfer").write(name).write(" line ").write(i).write(" end");
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    const auto lines = log->lines();
    ASSERT_EQ(lines.size(), 2000u);
    for (const auto& line : lines)
        ASSERT_THAT(line, testing::MatchesRegex("I Transfer: [ab] line [0-9]+ end"));
}

// A line written again and again goes out kBurst times a window; the rest are counted, and once
// the window has ended (by the filter's clock, the test's here) one line says how many were left
// out. Other lines, and the same text at another level, pass meanwhile; a service that goes is
// told what it left out.
TEST(KitLogger, ARepeatedLineGoesOutAFewTimesAWindowAndTheRestAreCounted)
{
    using Filter = utils::_impl::LogRepeatFilter;
    std::atomic<int64_t> now{1000};
    const utils::_impl::ScopedLogRepeatClock clock([&now] { return now.load(); });
    const std::string repeated = "E Transfer: TransferPackage isPackageLenOK fail";
    auto left = [](int n) { return "E Transfer: (left out " + std::to_string(n) + " more times) TransferPackage isPackageLenOK fail"; };
    constexpr int burst = int(Filter::kBurst);
    kittest::CapturingLogSvc::Scope log;
    for (int i = 0; i < burst + 40; ++i) {
        Logger(LogLevel::Error, "Transfer").write("TransferPackage isPackageLenOK fail");
        Logger(LogLevel::Error, "Transfer").printf("other %c%c", 'a' + i / 26, 'a' + i % 26);
    }
    Logger(LogLevel::Warning, "Transfer").write("TransferPackage isPackageLenOK fail");
    EXPECT_EQ(log->count("isPackageLenOK fail"), size_t(burst + 1));
    EXPECT_EQ(log->count("W Transfer: TransferPackage isPackageLenOK fail"), 1u);
    EXPECT_EQ(log->count("other "), size_t(burst + 40));

    now += Filter::kWindowMs;
    Logger(LogLevel::Error, "Transfer").write("TransferPackage isPackageLenOK fail");
    std::vector<std::string> lines = log->lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], left(40));
    EXPECT_EQ(lines.back(), repeated) << "a new window";

    for (int i = 0; i < burst + 9; ++i)
        Logger(LogLevel::Error, "Transfer").write("TransferPackage isPackageLenOK fail");
    EXPECT_EQ(log->count(repeated), size_t(2 * burst));
    auto next = std::make_shared<kittest::CapturingLogSvc>();
    ASSERT_EQ(utils::_impl::TestAccess::setLogService(next), SdkError::Success);
    EXPECT_EQ(log->lines().back(), left(10));
    EXPECT_TRUE(next->lines().empty());
}

// Lines that differ only in their numbers (a card's failure counter, a sequence number, a command
// code in hexadecimal) are one line to the filter; its count names the window's first.
TEST(KitLogger, LinesThatDifferOnlyInTheirNumbersAreOneRepeatedLine)
{
    using Filter = utils::_impl::LogRepeatFilter;
    std::atomic<int64_t> now{1000};
    const utils::_impl::ScopedLogRepeatClock clock([&now] { return now.load(); });
    constexpr int burst = int(Filter::kBurst);
    kittest::CapturingLogSvc::Scope log;
    for (int i = 0; i < burst + 5; ++i)
        Logger(LogLevel::Error, "Transfer").printf("error 0005: send seq=%d errCount=%d", i % 16, i);
    Logger(LogLevel::Error, "Transfer").write("error 0005: send seq=X");
    EXPECT_EQ(log->count("errCount="), size_t(burst));
    EXPECT_EQ(log->count("seq=X"), 1u) << "letters are not folded";
    now += Filter::kWindowMs;
    Logger(LogLevel::Error, "Transfer").write("next");
    EXPECT_EQ(log->count("E Transfer: (left out 5 more times) error 0005: send seq=0 errCount=0"), 1u);

    // A card that answers with a new command code each time: its codes are hexadecimal words.
    for (int i = 0; i < burst + 7; ++i)
        Logger(LogLevel::Error, "Transfer").printf("cmd check fail 0005<=>%04X at 0x%x", 0x1AE5 + i * 0x111, i * 0xAB);
    Logger(LogLevel::Error, "Transfer").write("cmd check fail 0005<=>code");
    EXPECT_EQ(log->count("cmd check fail 0005<=>"), size_t(burst + 1));
    EXPECT_EQ(log->count("0005<=>code"), 1u) << "words that are not hexadecimal are not folded";
    now += Filter::kWindowMs;
    Logger(LogLevel::Error, "Transfer").write("next");
    EXPECT_EQ(log->count("E Transfer: (left out 7 more times) cmd check fail 0005<=>1AE5 at 0x0"), 1u);
}

namespace {

// A service that reports itself stopped until started, and whose start may fail.
struct StartableSvc : kittest::CapturingLogSvc {
    bool started = false, stopped = false;
    SdkError startResult = SdkError::Success;
    bool isStart() override { return started; }
    SdkError startSvc() override
    {
        started = startResult == SdkError::Success;
        return startResult;
    }
    SdkError stopSvc() override
    {
        stopped = true;
        return SdkError::Success;
    }
};

} // namespace

TEST(KitLogger, InstallingStartsTheServiceAndRemovingStopsIt)
{
    using utils::_impl::TestAccess;
    kittest::CapturingLogSvc::Scope before;
    auto failing = std::make_shared<StartableSvc>();
    failing->startResult = SdkError::OpenFailed;
    EXPECT_EQ(TestAccess::setLogService(failing), SdkError::OpenFailed);
    Logger(LogLevel::Info, "Utils").write("still here");
    EXPECT_EQ(before->lines(), std::vector<std::string>{"I Utils: still here"}) << "a failed start changes nothing";

    auto service = std::make_shared<StartableSvc>();
    EXPECT_EQ(TestAccess::setLogService(service), SdkError::Success);
    EXPECT_TRUE(service->started);
    EXPECT_EQ(TestAccess::setLogService(nullptr), SdkError::Success);
    EXPECT_TRUE(service->stopped);
    Logger(LogLevel::Error, "Utils").write("nowhere").write(1.0);
    EXPECT_TRUE(service->lines().empty());
    EXPECT_EQ(before->lines().size(), 1u);
}

TEST(KitLogMgr, TheManagerIsOneAndStartsAtDebugWhileTheClassDefaultIsInfo)
{
    EXPECT_EQ(utils::LogMgr::instance(), utils::LogMgr::instance());
    EXPECT_EQ(utils::LogMgr::instance()->getLogLevel(), LogLevel::Debug);
    utils::LogMgr own;
    EXPECT_EQ(own.getLogLevel(), LogLevel::Info);
    utils::LogMgr other(LogLevel::Error);
    own = other;
    EXPECT_EQ(own.getLogLevel(), LogLevel::Error);
}
