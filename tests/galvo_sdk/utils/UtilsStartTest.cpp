#include "support/ChildTestRun.h"
#include "support/StartedKit.h"
#include "support/TempFolder.h"
#include "utils/Utils.h"
#include "utils/debug/ErrorHandle.h"
#include "utils/log/Logger.h"
#include "utils/string/Codec.h"
#include "utils/time/TaskSchedule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

using utils::LogLevel;
using utils::Logger;

namespace {

// A name of this process's own, so that parallel runs never meet.
std::string instanceName(const char* use)
{
    return "corvane-kit-test-" + std::to_string(::getpid()) + "-" + use;
}

bool nameHeld(const std::string& name)
{
    return std::filesystem::exists("/dev/shm/" + name);
}

// Starts that come after a StartedKit's keep its capturing service (and write no log file).
utils::InitParam withName(const std::string& name)
{
    utils::InitParam param;
    param.logType = kittest::kCaptureLogType;
    param.instanceName = name;
    return param;
}

} // namespace

TEST(KitStart, ASecondStartWithTheSameNameIsRefusedUntilTheFirstStops)
{
    const std::string name = instanceName("twice");
    {
        kittest::StartedKit kit(withName(name));
        ASSERT_EQ(kit.started, SdkError::Success);
        EXPECT_TRUE(nameHeld(name));
        EXPECT_FALSE(utils::codec::getAllCodePage().empty());
        EXPECT_TRUE(utils::ErrorHandle::instance());
        EXPECT_EQ(utils::load(withName(name)), SdkError::AlreadyLoaded);
        EXPECT_TRUE(nameHeld(name)) << "the refused start frees nothing";
    }
    EXPECT_FALSE(nameHeld(name));
    kittest::StartedKit again(withName(name));
    EXPECT_EQ(again.started, SdkError::Success);
}

// A log whose folder is refused says so in the result; the rest of the library starts all the same.
TEST(KitStart, ALogThatCannotStartLeavesTheRestStarted)
{
    kittest::TempFolder folder;
    folder.write("plain", "a file where the log folder should go");
    utils::InitParam param;
    param.logConfig = R"({"directory":")" + folder.file("plain") + R"(/logs"})";
    utils::unload();  // from nothing started, whatever ran before
    ASSERT_FALSE(utils::TaskSchedule::instance());
    EXPECT_EQ(utils::load(param), SdkError::OpenFailed);
    EXPECT_FALSE(utils::codec::getAllCodePage().empty());
    EXPECT_TRUE(utils::ErrorHandle::instance());
    EXPECT_TRUE(utils::TaskSchedule::instance()) << "the last step of the start";
    utils::unload();
}

TEST(KitStart, AnotherProcessCannotClaimAHeldName)
{
    const std::string name = instanceName("shared");
    kittest::StartedKit kit(withName(name));
    ASSERT_EQ(kit.started, SdkError::Success);
    const auto child = kittest::runChildTest("KitStart.DISABLED_ChildStartsWithTheNameOfItsEnvironment",
                                             {{"KIT_TEST_INSTANCE_NAME", name}});
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_THAT(child.output, testing::HasSubstr("start answered 0x00240000"));
    EXPECT_TRUE(nameHeld(name));
}

// Run by the case above in a child copy of this program.
TEST(KitStart, DISABLED_ChildStartsWithTheNameOfItsEnvironment)
{
    const char* name = std::getenv("KIT_TEST_INSTANCE_NAME");
    ASSERT_NE(name, nullptr);
    kittest::StartedKit kit(withName(name));
    std::printf("start answered 0x%08x\n", static_cast<unsigned>(kit.started));
}

TEST(KitStart, ReplacingTheNameFreesTheEarlierOne)
{
    const std::string first = instanceName("first"), second = instanceName("second");
    kittest::StartedKit kit(withName(first));
    ASSERT_EQ(kit.started, SdkError::Success);
    EXPECT_EQ(utils::load(withName(second)), SdkError::Success);
    EXPECT_FALSE(nameHeld(first));
    EXPECT_TRUE(nameHeld(second));
}

TEST(KitStart, AfterTheStopLinesGoNowhereAndTheLibraryStartsAgain)
{
    auto kit = std::make_unique<kittest::StartedKit>();
    ASSERT_EQ(kit->started, SdkError::Success);
    const auto log = kit->log;
    kit.reset();
    EXPECT_EQ(log->count("ErrorHandle unloaded."), 1u) << "the log service goes last";
    EXPECT_FALSE(utils::ErrorHandle::instance());
    testing::internal::CaptureStdout();
    Logger(LogLevel::Error, "Utils").write("dropped");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log->count("dropped"), 0u);
    EXPECT_TRUE(utils::codec::getAllCodePage().empty());

    kittest::StartedKit again;
    EXPECT_EQ(again.started, SdkError::Success);
    Logger(LogLevel::Info, "Utils").write("back");
    EXPECT_EQ(again->count("back"), 1u);
}

TEST(KitStart, SocketVersionsOnlySayThatNoLibraryNeedsStarting)
{
    utils::InitParam param;
    param.socketMajorVersion = 2;
    param.socketMinorVersion = 2;
    kittest::StartedKit kit(param);
    ASSERT_EQ(kit.started, SdkError::Success);
    const auto lines = kit->lines();
    const auto begin = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("begin initialize socket with WSAStartup.") != std::string::npos;
    });
    ASSERT_NE(begin, lines.end());
    EXPECT_THAT(*begin, testing::StartsWith("D Utils: (Utils.cpp:"));
    ASSERT_NE(begin + 1, lines.end());
    EXPECT_THAT(begin[1], testing::EndsWith(") you can disabled it by set socketMajorVersion and socketMinorVersion to 0."));
}

TEST(KitStart, BeforeTheStartLinesGoToTheConsoleAtLevelDebug)
{
    const auto child = kittest::runChildTest("KitStart.DISABLED_ChildLogsBeforeAnyStart", {});
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_THAT(child.output, testing::ContainsRegex("[0-9]{8} [0-9:]{8}\\[[0-9]+\\] \\[D\\] \\[Param\\] ==> early bird\n"));
}

// Run by the case above in a fresh copy of this program, where nothing has installed a service.
TEST(KitStart, DISABLED_ChildLogsBeforeAnyStart)
{
    Logger(LogLevel::Debug, "Param").write("early bird");
    std::fflush(stdout);
}
