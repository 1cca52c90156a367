#pragma once

// The process's working directory moved to a folder for one scope and put back afterwards.
#include <filesystem>

namespace kittest {

class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& folder) : before_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(before_, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path before_;
};

} // namespace kittest
