#include "fakecard/FakeCard.h"
#include "support/KitTestPaths.h"
#include "support/OrvApi.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "utils/network/IPv4Helper.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ProbeRun {
    int exitCode = -1;
    std::string output;
};

std::string networkNumber(const std::string& address)
{
    uint32_t value = 0;
    utils::IPv4Helper::strIP2NetworkInt(address.c_str(), value);
    return std::to_string(value);
}

// The probe program in the folder, with LD_LIBRARY_PATH naming the decoys; its output read back.
ProbeRun runProbe(const std::filesystem::path& folder, const std::string& decoys, const std::string& card)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> variables{"LD_LIBRARY_PATH=" + decoys};
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("LD_LIBRARY_PATH=", 0) != 0)
            variables.emplace_back(*entry);
    std::vector<char*> env;
    for (auto& v : variables)
        env.push_back(v.data());
    env.push_back(nullptr);
    std::vector<std::string> args{kitpaths::orvProbe(), kitpaths::orvLibrary(), networkNumber("127.0.0.1"), networkNumber(card)};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, kitpaths::orvProbe(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    ProbeRun run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, size_t(n));
    ::close(ends[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

// A program of its own loads the library by its full path, as the program does: the kit's files
// it maps are all those beside the program, whatever LD_LIBRARY_PATH offers, and its list reaches
// the card. The card reports itself bound to this host, so no bind needs a broadcast.
TEST(OrvLoadTest, AProgramOfItsOwnLoadsTheKitFromBesideTheProgram)
{
    kittest::FakeCard card(true);
    kittest::FakeBoard7& board = card.board7();
    kittest::DiscoveryReply reply;
    reply.state = 1;
    reply.boundHost = "127.0.0.1";
    card.discovery().set(reply);
    kittest::TempFolder folder;
    const auto decoys = folder.path() / "decoys";
    std::filesystem::create_directory(decoys);
    for (const char* name : {"libutils.so", "libparam.so", "libtransfer.so", "libexecutor.so"})
        std::filesystem::copy_file(kitpaths::orvDecoy(), decoys / name);

    const ProbeRun run = runProbe(folder.path(), decoys.string(), card.address());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::string beside = std::filesystem::path(kitpaths::orvLibrary()).parent_path().string();
    std::istringstream lines(run.output);
    std::vector<std::string> kit;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find(decoys.string()), std::string::npos) << line;
        const std::string name = std::filesystem::path(line).filename().string();
        for (const char* own : {"libutils.so", "libparam.so", "libtransfer.so", "libexecutor.so", "liborv2dllx64.so"})
            if (name == own) {
                EXPECT_EQ(std::filesystem::path(line).parent_path().string(), beside) << line;
                kit.push_back(name);
            }
    }
    for (const char* own : {"libutils.so", "libparam.so", "libtransfer.so", "libexecutor.so", "liborv2dllx64.so"})
        EXPECT_NE(std::find(kit.begin(), kit.end(), own), kit.end()) << own << " is mapped";

    size_t jumps = 0, marks = 0;
    for (const auto& record : board.records()) {
        jumps += record.code == 0x0241 ? 1 : 0;
        marks += record.code == 0x0245 ? 1 : 0;
    }
    EXPECT_GE(jumps, 1u);
    EXPECT_EQ(marks, 1u) << "the mark of 2 mm";
}

} // namespace
