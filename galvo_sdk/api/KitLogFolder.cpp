#include "KitLogFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orv {

namespace {

constexpr const char* kLogFolderName = "kit-logs";

std::string absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// The state folder of every program of this user.
std::string stateHome()
{
    const std::string state = absoluteVariable("XDG_STATE_HOME");
    if (!state.empty())
        return state;
    const std::string home = absoluteVariable("HOME");
    return home.empty() ? home : home + "/.local/state";
}

// The host's file name: what the user knows the program by.
std::string programName()
{
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    const std::string name = failed ? std::string() : program.filename().string();
    return name.empty() ? std::string("orv2dllx64") : name;
}

} // namespace

std::string kitLogFolder()
{
    const std::string state = stateHome();
    return state.empty() ? state : state + "/" + programName() + "/" + kLogFolderName;
}

} // namespace orv
