#pragma once

#include "utils/debug/SdkError.h"

#include <cstdint>
#include <string>

namespace utils {

// A log file that only its owner reads, in a folder of the owner's own. A log folder that another
// account can write into, or a link planted in place of the folder or the file, would let that
// account choose which file our lines (and whatever the host logs) go to; so the folder's missing
// levels are made private (0700), the folder must be a real folder owned by this user that others
// cannot write, and the file is opened through it without following a link, made 0600, and must
// be a plain file of this user. Nothing throws.
class PrivateLogFile {
public:
    PrivateLogFile() = default;
    PrivateLogFile(const PrivateLogFile&) = delete;
    PrivateLogFile& operator=(const PrivateLogFile&) = delete;
    ~PrivateLogFile();

    // Makes the folder's missing levels; OpenFailed when it cannot be made or is refused.
    static SdkError prepareFolder(const std::string& folder);
    // Opens `name` of the folder for appending; OpenFailed when refused, keeping nothing open.
    SdkError open(const std::string& folder, const std::string& name);
    bool isOpen() const { return fd_ >= 0; }
    // The open file's size; 0 when none is open.
    uint64_t size() const;
    // Renames `from` of the folder to `to` in it (replacing it), through the folder refused as
    // open refuses it; the entries themselves are renamed, never what a link points to.
    static SdkError rename(const std::string& folder, const std::string& from, const std::string& to);
    SdkError write(const char* data, uint64_t count);
    SdkError write(char c) { return write(&c, 1); }
    void close();

private:
    int fd_ = -1;
};

} // namespace utils
