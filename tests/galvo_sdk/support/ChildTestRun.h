#pragma once

// One case of this test program run in a child copy of it, with variables added to its
// environment: the child's exit code and what it wrote to its standard output and error.
// Such a case is named DISABLED_…, so that only a parent runs it.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kittest {

struct ChildTestResult {
    int exitCode = -1;
    std::string output;
};

inline ChildTestResult runChildTest(const std::string& testName,
                                    const std::vector<std::pair<std::string, std::string>>& environment)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=" + testName;
    const std::string alsoDisabled = "--gtest_also_run_disabled_tests";
    // Everything the child needs is made before the fork: only exec-safe calls follow it.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const auto& added) {
            return variable.rfind(added.first + "=", 0) == 0;
        });
        if (!replaced)
            variables.push_back(variable);
    }
    for (const auto& [name, value] : environment)
        variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(filter.c_str()),
                            const_cast<char*>(alsoDisabled.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    ChildTestResult result;
    std::array<char, 4096> buffer;
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer.data(), buffer.size())) > 0;)
        result.output.append(buffer.data(), static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

} // namespace kittest
