#include "api/OrvOnFakeCard.h"

#include "utils/time/TimeDate.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kittest;

namespace {

namespace fs = std::filesystem;

// The library started by a program whose working folder another account shares: links planted
// there, or in place of the library's own log folder, must lead nowhere. The state folder comes
// from HOME, as for a user without XDG_STATE_HOME. Also run as uid 65534 (KitAsUnprivilegedUser).
class OrvLogFolderTest : public OrvSession {
protected:
    fs::path homeLogFolder() const
    {
        return folder.path() / "home/.local/state" / fs::read_symlink("/proc/self/exe").filename() / "kit-logs";
    }
    // A folder of someone else's that a planted link points to.
    fs::path victim() const { return folder.path() / "victim"; }
    bool victimUntouched() const { return fs::is_empty(victim()); }
    void plant(const fs::path& where) const
    {
        fs::create_directories(where.parent_path());
        fs::create_directory_symlink(victim(), where);
    }
    static mode_t modeOf(const fs::path& path)
    {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    // Starts the library, writes a few lines and stops it.
    void runTheLibrary()
    {
        ASSERT_EQ(api.init_dll_d(), 0);
        EXPECT_EQ(api.count_cards(), 0);
        EXPECT_EQ(api.acquire_card(7), kUnknownCard);
        EXPECT_EQ(api.free_dll(), 0);
    }

    ScopedEnvironmentVariable noStateHome{"XDG_STATE_HOME", nullptr};
    ScopedEnvironmentVariable home{"HOME", (folder.path() / "home").c_str()};
};

TEST_F(OrvLogFolderTest, TheLogIsTheUsersAloneInTheProgramsStateFolder)
{
    fs::create_directories(victim());
    plant(folder.path() / "logs");
    runTheLibrary();
    EXPECT_TRUE(victimUntouched()) << "the working folder's link was followed";
    EXPECT_TRUE(fs::is_symlink(folder.path() / "logs"));
    const fs::path today = homeLogFolder() / (utils::TimeDate::getTodayLocal() + ".txt");
    std::ifstream in(today, std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(log.find("initDll"), std::string::npos) << log;
    EXPECT_NE(log.find("acquireCard:7"), std::string::npos) << log;
    EXPECT_EQ(modeOf(today), 0600u);
    EXPECT_EQ(modeOf(homeLogFolder()), 0700u);
    EXPECT_EQ(modeOf(homeLogFolder().parent_path()), 0700u) << "a level the library made";
}

// A log folder that is a planted link: no line is written through it, none reaches the host's
// standard output instead, and the library works all the same.
TEST_F(OrvLogFolderTest, ALogThatCannotBeKeptLeavesTheLibraryWorkingAndSilent)
{
    fs::create_directories(victim());
    plant(homeLogFolder());
    testing::internal::CaptureStdout();
    runTheLibrary();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(victimUntouched());
    EXPECT_TRUE(fs::is_symlink(homeLogFolder()));
    EXPECT_EQ(printed, "");
}

} // namespace
