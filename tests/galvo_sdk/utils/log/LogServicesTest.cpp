#include "support/CapturingLogSvc.h"
#include "support/KeptLogLevel.h"
#include "support/StartedKit.h"
#include "support/TempFolder.h"
#include "support/WorkingDirectory.h"
#include "utils/Utils.h"
#include "utils/log/LogConsole.h"
#include "utils/log/LogMgr.h"
#include "utils/log/LogTxtFile.h"
#include "utils/log/Logger.h"
#include "utils/log/PluginInterface.h"
#include "utils/time/TimeDate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using utils::LogLevel;
using utils::Logger;
using utils::LogType;
using utils::_impl::TestAccess;

namespace {

using kittest::KeptLogLevel;

// A temporary working directory, which a relative folder such as "./logs/" is taken from.
struct InTempFolder {
    kittest::TempFolder folder;
    kittest::WorkingDirectory cwd{folder.path()};
    KeptLogLevel level;

    std::string todaysLog() const { return folder.read("logs/" + utils::TimeDate::getTodayLocal() + ".txt"); }
};

// The list-command library's configuration, one key replaced or added.
std::string listCommandConfig(const std::string& extra)
{
    std::string keys = R"("level":1,"realtimeWrite":true,"directory":"./logs/")";
    if (extra.find("\"monotonic\"") == std::string::npos)
        keys += R"(,"monotonic":false)";
    return "{" + keys + extra + "}";
}

// The lines of a log file that hold the text.
std::vector<std::string> linesWith(const std::string& content, const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

} // namespace

TEST(KitLogTxtFile, TheListCommandConfigurationWritesTodaysFileUnderTheWorkingDirectory)
{
    const struct {
        std::string extra;
        LogLevel level;
        std::string line;  // the pattern of the whole line
    } cases[] = {
        {"", LogLevel::Info, R"([0-9]{8} [0-9]{2}:[0-9]{2}:[0-9]{2} \[I\] \[Utils\] ==> marker)"},
        {R"(,"monotonic":true)", LogLevel::Warning, R"([0-9]{8} [0-9:]{8}\[[0-9]+\] \[W\] \[Utils\] ==> marker)"},
        {R"(,"timeFormat":"")", LogLevel::Error, R"(\[Utils\] ==> marker)"},
        {R"(,"levelSign":["dbg","inf"])", LogLevel::Info, R"([0-9]{8} [0-9:]{8} \[inf\] \[Utils\] ==> marker)"},
        {R"(,"levelSign":["dbg","inf"])", LogLevel::Warning, R"([0-9]{8} [0-9:]{8} \[W\] \[Utils\] ==> marker)"},
        {R"(,"levelSign":["dbg",7,"warn"])", LogLevel::Warning, R"([0-9]{8} [0-9:]{8} \[W\] \[Utils\] ==> marker)"},
        {R"(,"timeFormat":"%H")", LogLevel::Error, R"([0-9]{2} \[E\] \[Utils\] ==> marker)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        InTempFolder here;
        utils::InitParam param;
        param.logConfig = listCommandConfig(c.extra);
        ASSERT_EQ(utils::load(param), SdkError::Success);
        Logger(LogLevel::Debug, "Utils").write("marker, but below the configured level");
        Logger(c.level, "Utils").write("marker");
        utils::unload();
        const std::string log = here.todaysLog();
        EXPECT_EQ(log.find('\r'), std::string::npos) << "lines end with \\n alone";
        const auto lines = linesWith(log, "marker");
        ASSERT_EQ(lines.size(), 1u) << log;
        EXPECT_THAT(lines[0], testing::MatchesRegex(c.line));
        EXPECT_EQ(log.back(), '\n');
    }
}

namespace {

// The folder beside the program is one for every process of it, and the whole run starts this
// case twice at once (its suite's entry and the program's shuffled run): one at a time.
class BesideTheProgram {
public:
    BesideTheProgram()
        : folder(std::filesystem::read_symlink("/proc/self/exe").parent_path()),
          lock(::open((folder / ".logs.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (lock >= 0)
            ::flock(lock, LOCK_EX);
    }
    ~BesideTheProgram()
    {
        if (lock >= 0)
            ::close(lock); // lets the lock go
    }
    BesideTheProgram(const BesideTheProgram&) = delete;
    BesideTheProgram& operator=(const BesideTheProgram&) = delete;

    const std::filesystem::path folder;

private:
    const int lock;
};

} // namespace

TEST(KitLogTxtFile, DefaultParametersLogBesideTheExecutableAfterWarningOnTheConsole)
{
    InTempFolder here;
    const BesideTheProgram program;
    const auto logs = program.folder / "logs";
    std::error_code ignored;
    std::filesystem::remove_all(logs, ignored);
    ASSERT_EQ(TestAccess::setLogService(std::make_shared<utils::LogConsole>()), SdkError::Success);
    testing::internal::CaptureStdout();
    const SdkError started = utils::load(utils::InitParam());
    const std::string console = testing::internal::GetCapturedStdout();
    Logger(LogLevel::Info, "Utils").write("the first line of the default folder");
    utils::unload();

    EXPECT_EQ(started, SdkError::Success);
    EXPECT_THAT(console, testing::HasSubstr("[W] [Utils] ==> (LogMgr.cpp:"));
    EXPECT_THAT(console, testing::HasSubstr(
                             "create log service success, type = 2, but config is empty, failover to default config\n"));
    EXPECT_FALSE(std::filesystem::exists(here.folder.path() / "logs"));
    std::ifstream in(logs / (utils::TimeDate::getTodayLocal() + ".txt"), std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(linesWith(log, "the first line of the default folder").size(), 1u);
    std::filesystem::remove_all(logs, ignored);
}

namespace {

// A text-file service writing into the folder, on a day the test decides.
struct DayService {
    std::shared_ptr<utils::LogTxtFile> service = std::make_shared<utils::LogTxtFile>();
    std::string today = "20261229";

    explicit DayService(const kittest::TempFolder& folder, bool realtime = true)
    {
        const std::string config = R"({"monotonic":false,"directory":")" + folder.path().string()
                                   + R"(","realtimeWrite":)" + (realtime ? "true" : "false") + "}";
        EXPECT_EQ(static_cast<utils::LogSvc&>(*service).loadFromJson(config), SdkError::Success);
        TestAccess::setToday(*service, [this] { return today; });
        EXPECT_EQ(TestAccess::setLogService(service), SdkError::Success);
    }
    ~DayService() { TestAccess::setLogService(nullptr); }
};

} // namespace

TEST(KitLogTxtFile, TheFirstLineAfterMidnightGoesToTheNewDaysFile)
{
    for (const bool realtime : {true, false}) {
        kittest::TempFolder folder;
        {
            DayService day(folder, realtime);
            Logger(LogLevel::Info, "Param").write("evening");
            Logger(LogLevel::Info, "Param").write("night");
            day.today = "20261230";
            Logger(LogLevel::Info, "Param").write("morning");
        }
        EXPECT_EQ(linesWith(folder.read("20261229.txt"), "==> ").size(), 2u) << realtime;
        EXPECT_EQ(linesWith(folder.read("20261229.txt"), "==> evening").size(), 1u) << realtime;
        const std::string next = folder.read("20261230.txt");
        EXPECT_EQ(linesWith(next, "==> ").size(), 1u) << next;
        EXPECT_THAT(next, testing::EndsWith(" [I] [Param] ==> morning\n"));
    }
}

// A day's file that has reached its cap is set aside as "<date>.1.txt" (the part before replaced)
// at a line's start and a new one begun: however much is logged, the day keeps two files of about
// the cap, the newest lines in "<date>.txt", every line whole and in order.
TEST(KitLogTxtFile, ADaysFileIsCutAtItsCapAndOnlyThePartBeforeItIsKept)
{
    constexpr uint64_t cap = 4096;
    constexpr size_t longestLine = 128;
    // Every line a window of the filter of repeats of its own: the lines differ only in their
    // numbers, which the filter folds.
    std::atomic<int64_t> now{0};
    const utils::_impl::ScopedLogRepeatClock clock(
        [&now] { return now += utils::_impl::LogRepeatFilter::kWindowMs; });
    for (const bool realtime : {true, false}) {
        SCOPED_TRACE(realtime ? "realtime" : "kept open");
        kittest::TempFolder folder;
        {
            DayService day(folder, realtime);
            TestAccess::setMaxFileBytes(*day.service, cap);
            for (int i = 0; i < 1000; ++i)
                Logger(LogLevel::Info, "Param").printf("line %d of a flood of distinct lines", i);
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_THAT(names, testing::UnorderedElementsAre("20261229.txt", "20261229.1.txt"));
        const std::string earlier = folder.read("20261229.1.txt");
        const std::string latest = folder.read("20261229.txt");
        EXPECT_GE(earlier.size(), cap);
        EXPECT_LE(earlier.size(), cap + longestLine);
        EXPECT_LE(latest.size(), cap + longestLine);
        EXPECT_THAT(latest, testing::EndsWith("==> line 999 of a flood of distinct lines\n"));
        const std::regex whole(R"(.* \[I\] \[Param\] ==> line ([0-9]+) of a flood of distinct lines)");
        int expected = -1;
        for (const std::string& part : {earlier, latest}) {
            std::istringstream in(part);
            for (std::string line; std::getline(in, line);) {
                std::smatch number;
                ASSERT_TRUE(std::regex_match(line, number, whole)) << line;
                if (expected >= 0) {
                    EXPECT_EQ(std::stoi(number[1]), expected) << line;
                }
                expected = std::stoi(number[1]) + 1;
            }
        }
        EXPECT_EQ(expected, 1000);
    }
}

TEST(KitLogTxtFile, ADeletedDaysFileComesBackWithTheNextLineOnly)
{
    kittest::TempFolder folder;
    DayService day(folder);
    Logger(LogLevel::Info, "Utils").write("first");
    ASSERT_TRUE(std::filesystem::remove(folder.file("20261229.txt")));
    Logger(LogLevel::Info, "Utils").write("second");
    const std::string log = folder.read("20261229.txt");
    EXPECT_EQ(linesWith(log, "==> ").size(), 1u) << log;
    EXPECT_EQ(linesWith(log, "==> second").size(), 1u) << log;
}

TEST(KitLogTxtFile, AStoppedServicePrintsToStandardOutput)
{
    kittest::TempFolder folder;
    utils::LogTxtFile service;
    utils::LogSvc& base = service;
    ASSERT_EQ(base.loadFromJson(R"({"directory":")" + folder.path().string() + R"("})"), SdkError::Success);
    ASSERT_EQ(service.startSvc(), SdkError::Success);
    EXPECT_TRUE(service.isStart());
    EXPECT_EQ(base.loadFromJson("{}"), SdkError::ServiceRunning) << "a started service keeps its settings";
    EXPECT_EQ(service.stopSvc(), SdkError::Success);
    EXPECT_FALSE(service.isStart());
    testing::internal::CaptureStdout();
    service.startWrite(LogLevel::Info, "Utils");
    EXPECT_EQ(service.write("lost text", 9), SdkError::NotStarted);
    service.finishWrite();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "lost text\n");
}

TEST(KitLogTxtFile, AFolderThatCannotBeMadeRefusesTheStartAndKeepsThePreviousService)
{
    kittest::TempFolder folder;
    kittest::CapturingLogSvc::Scope before;
    folder.write("plain", "a file where the folder should go");
    const auto service = std::make_shared<utils::LogTxtFile>();
    static_cast<utils::LogSvc&>(*service).loadFromJson(R"({"directory":")" + folder.file("plain") + R"(/logs"})");
    EXPECT_EQ(TestAccess::setLogService(service), SdkError::OpenFailed);
    EXPECT_FALSE(service->isStart());
    Logger(LogLevel::Info, "Utils").write("still captured");
    EXPECT_EQ(before->count("still captured"), 1u);
}

// The folder and the file are the user's alone: missing levels made 0700, the file 0600, and a
// folder or file that is a link, another account's or open to others is refused (nothing is
// written through it) with the service left stopped.
TEST(KitLogTxtFile, TheLogIsTheUsersAloneAndPlantedLinksAreRefused)
{
    namespace fs = std::filesystem;
    kittest::TempFolder folder;
    const fs::path victim = folder.path() / "victim";
    const std::string day = utils::TimeDate::getTodayLocal() + ".txt";
    const auto modeOf = [](const fs::path& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    const auto serviceIn = [](const fs::path& directory) {
        auto service = std::make_shared<utils::LogTxtFile>();
        static_cast<utils::LogSvc&>(*service).loadFromJson(R"({"directory":")" + directory.string() + R"("})");
        return service;
    };
    const fs::path made = folder.path() / "state/program/logs";
    {
        kittest::CapturingLogSvc::Scope before;
        ASSERT_EQ(TestAccess::setLogService(serviceIn(made)), SdkError::Success);
        Logger(LogLevel::Info, "Utils").write("kept");
        TestAccess::setLogService(nullptr);
    }
    EXPECT_EQ(modeOf(made), 0700u);
    EXPECT_EQ(modeOf(made.parent_path().parent_path()), 0700u);
    EXPECT_EQ(modeOf(made / day), 0600u);
    EXPECT_EQ(linesWith(folder.read("state/program/logs/" + day), "kept").size(), 1u);

    // Another account's folder: as root one given away; as anyone else the root folder.
    const fs::path others = ::geteuid() == 0 ? folder.path() / "others" : fs::path("/");
    if (::geteuid() == 0) {
        fs::create_directory(others);
        ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
    }
    const auto linkedFolder = [&] {
        fs::create_directory_symlink(victim, folder.path() / "linked");
        return folder.path() / "linked";
    };
    const auto linkedFile = [&] {
        fs::create_directory(folder.path() / "open");
        fs::create_symlink(victim / day, folder.path() / "open" / day);
        return folder.path() / "open";
    };
    const auto sharedFolder = [&] {
        fs::create_directory(folder.path() / "shared");
        fs::permissions(folder.path() / "shared", fs::perms::all);
        return folder.path() / "shared";
    };
    const struct {
        const char* what;
        std::function<fs::path()> plant;  // makes the log folder
    } cases[] = {
        {"the folder is a link", linkedFolder},
        {"today's file is a link", linkedFile},
        {"others may write the folder", sharedFolder},
        {"another account's folder", [&] { return others; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(victim);
        fs::create_directory(victim);
        kittest::CapturingLogSvc::Scope before;
        const auto service = serviceIn(c.plant());
        EXPECT_EQ(TestAccess::setLogService(service), SdkError::OpenFailed);
        EXPECT_FALSE(service->isStart());
        Logger(LogLevel::Info, "Utils").write("not through the plant");
        EXPECT_EQ(before->count("not through the plant"), 1u) << "the service before stays";
        EXPECT_TRUE(fs::is_empty(victim));
    }
    EXPECT_FALSE(fs::exists(others / day));
}

TEST(KitLogTxtFile, TheConfigurationReadsBackAsSaved)
{
    KeptLogLevel level;
    utils::LogTxtFile service;
    utils::LogSvc& base = service;
    ASSERT_EQ(base.loadFromJson(R"({"level":2,"monotonic":false,"timeFormat":"%H","levelSign":["a","b","c","d"],)"
                                R"("directory":"./here/","realtimeWrite":false})"),
              SdkError::Success);
    EXPECT_EQ(base.saveToJson(), R"({"level":2,"monotonic":false,"timeFormat":"%H","levelSign":["a","b","c","d"],)"
                                 R"("directory":"./here/","realtimeWrite":false})");
    EXPECT_EQ(utils::LogMgr::instance()->getLogLevel(), LogLevel::Warning);
    const utils::LogTxtFile copy(service);
    EXPECT_EQ(static_cast<const utils::LogSvc&>(copy).saveToJson(), base.saveToJson());
    EXPECT_EQ(copy.filePath().getPathA(), "./here/" + utils::TimeDate::getTodayLocal() + ".txt");
}

TEST(KitLogMgr, ServicesAreCreatedByTypeAndConfiguredWhereTheyMayBe)
{
    const std::string config = R"({"monotonic":false,"levelSign":["1","2"]})";
    const struct {
        LogType type;
        std::string config;
        bool created;
        std::string logged;  // the line that createService writes
    } cases[] = {
        {LogType::Console, config, true,
         "W Utils: (LogMgr.cpp:*) create log service success, type = 1, but config failed with config: " + config
             + ", failover to default config"},
        {LogType::Console, "", true,
         "W Utils: (LogMgr.cpp:*) create log service success, type = 1, but config is empty, failover to default config"},
        {LogType::TxtFile, "not json", true,
         "W Utils: (LogMgr.cpp:*) create log service success, type = 2, but config failed with config: not json, "
         "failover to default config"},
        {static_cast<LogType>(99), config, false,
         "E Utils: (LogMgr.cpp:*) create log service failed, type = 99, not supported or memory not enough"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        kittest::CapturingLogSvc::Scope log;
        const auto service = TestAccess::createLogService(c.type, c.config);
        ASSERT_EQ(service != nullptr, c.created);
        ASSERT_FALSE(log->lines().empty());
        EXPECT_THAT(log->lines().back(), testing::MatchesRegex(std::regex_replace(
                                             std::regex_replace(c.logged, std::regex(R"([\[\]\(\)\.\{\}\"\+])"), R"(\$&)"),
                                             std::regex(R"(\*)"), "[0-9]+")));
        if (service && c.type == LogType::Console) {
            EXPECT_TRUE(service->isMonotonic());
            EXPECT_EQ(service->getLevelSign(), utils::LogSvc::defaultLevelSigns());
            EXPECT_EQ(service->getTimeFormat(), "%Y%m%d %H:%M:%S");
        }
    }
}

TEST(KitLogMgr, AnUnservedTypeStartsTheConsoleInstead)
{
    kittest::CapturingLogSvc::Scope log;
    utils::InitParam param;
    param.logType = static_cast<LogType>(77);
    ASSERT_EQ(TestAccess::loadLogMgr(param), SdkError::Success);
    EXPECT_EQ(log->count("create log service failed, type = 77"), 1u);
    EXPECT_EQ(log->count("I Utils: (LogMgr.cpp:"), 1u);
    EXPECT_EQ(log->count("using default console logger instead."), 1u);
    testing::internal::CaptureStdout();
    Logger(LogLevel::Error, "Utils").write("on the console");
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::EndsWith(" [E] [Utils] ==> on the console\n"));
}

TEST(KitLogMgr, PluginsRegisterOncePerType)
{
    kittest::CapturingLogSvc::Scope log;
    auto plugin = std::make_shared<utils::PluginInterface>();
    plugin->logType = static_cast<LogType>(150);
    plugin->name = "spare";
    auto otherKind = std::make_shared<utils::PluginInterface>(*plugin);
    otherKind->kind = static_cast<utils::PluginKind>(2);
    const auto manager = utils::LogMgr::instance();
    const struct {
        std::function<SdkError()> call;
        SdkError result;
    } steps[] = {
        {[&] { return manager->enablePlugin(otherKind); }, SdkError::WrongType},
        {[&] { return manager->disablePlugin(plugin); }, SdkError::PluginNotEnabled},
        {[&] { return manager->enablePlugin(plugin); }, SdkError::Success},
        {[&] { return manager->enablePlugin(plugin); }, SdkError::PluginAlreadyEnabled},
        {[&] { return manager->disablePlugin(otherKind); }, SdkError::WrongType},
        {[&] { return manager->disablePlugin(plugin); }, SdkError::Success},
        {[&] { return manager->disablePlugin(plugin); }, SdkError::PluginNotEnabled},
    };
    for (const auto& step : steps)
        EXPECT_EQ(step.call(), step.result) << &step - steps;
    EXPECT_EQ(log->count("I Utils: (LogMgr.cpp:"), 1u);
    EXPECT_EQ(log->count("logger plugin: spare enabled"), 1u);
    EXPECT_EQ(log->count("D Utils: (LogMgr.cpp:"), 1u);
    EXPECT_EQ(log->count("logger plugin: spare disabled"), 1u);
}

TEST(KitLogMgr, APluginServesItsTypeUntilDisabledAndItsServiceIsDestroyedByIt)
{
    static int destroyed = 0;
    destroyed = 0;
    auto plugin = std::make_shared<utils::PluginInterface>();
    plugin->logType = static_cast<LogType>(151);
    plugin->create = [] { return new kittest::CapturingLogSvc; };
    plugin->destroy = [](utils::LogSvc* made) {
        ++destroyed;
        delete made;
    };
    const auto manager = utils::LogMgr::instance();
    ASSERT_EQ(manager->enablePlugin(plugin), SdkError::Success);
    {
        kittest::CapturingLogSvc::Scope log;
        EXPECT_NE(TestAccess::createLogService(plugin->logType, ""), nullptr);
        EXPECT_EQ(destroyed, 1);
        manager->disableAllPlugin();
        EXPECT_EQ(log->count("all logger plugin are disabled"), 1u);
        EXPECT_EQ(TestAccess::createLogService(plugin->logType, ""), nullptr);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(KitLogMgr, TheStartInstallsTheCapturingPlugin)
{
    kittest::StartedKit kit;
    ASSERT_EQ(kit.started, SdkError::Success);
    Logger(LogLevel::Info, "Param").write("through the plug-in");
    EXPECT_EQ(kit->count("I Param: through the plug-in"), 1u);
    EXPECT_EQ(kit->count("ErrorHandle loaded."), 1u);
}
