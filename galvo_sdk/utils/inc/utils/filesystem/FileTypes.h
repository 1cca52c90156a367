#pragma once

#include "utils/filesystem/Path.h"

#include <string>
#include <vector>

namespace utils {

// Name patterns separated by ";" ("*.png;*.jpg") and a text for the user.
struct FileExtension {
    FileExtension(std::string filter = {}, std::string description = {})
        : filter(std::move(filter)), description(std::move(description))
    {
    }
    std::string filter;
    std::string description;
};

// File-type filters for matching names and for the filter text of open and save dialogs.
class FileTypes : public std::vector<FileExtension> {
public:
    using std::vector<FileExtension>::vector;
    using std::vector<FileExtension>::operator=;

    // The file name ends with a pattern of an entry, its leading "*" dropped (ASCII case
    // ignored); an empty pattern ("*", or between two ";") matches every name.
    bool match(const path& file) const;
    // Every entry's filter, joined by ";".
    std::string getFilterString() const;
    // The same without the first exact occurrence of each ";"-separated exclusion.
    std::string getFilterString(const std::string& exclusions) const;
};

} // namespace utils
