#include "log/PrivateLogFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace utils {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// Ours, and no other account may add or replace an entry in it.
bool ownFolder(const struct stat& info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & S_IWOTH) == 0;
}

// The folder itself as a descriptor, refused when it is a link or not ours; -1 then.
int openOwnFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !ownFolder(info)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

PrivateLogFile::~PrivateLogFile()
{
    close();
}

// Every missing level is made private; levels that exist are left as they are (a home folder is
// the user's business), only the last one must be ours.
SdkError PrivateLogFile::prepareFolder(const std::string& folder)
{
    if (folder.empty())
        return SdkError::OpenFailed;
    for (size_t end = folder.find('/', 1); ; end = folder.find('/', end + 1)) {
        const std::string level = folder.substr(0, end);
        if (!level.empty() && ::mkdir(level.c_str(), kFolderMode) != 0 && errno != EEXIST)
            return SdkError::OpenFailed;
        if (end == std::string::npos)
            break;
    }
    const int fd = openOwnFolder(folder);
    if (fd < 0)
        return SdkError::OpenFailed;
    ::close(fd);
    return SdkError::Success;
}

SdkError PrivateLogFile::open(const std::string& folder, const std::string& name)
{
    close();
    const int dir = openOwnFolder(folder);
    if (dir < 0)
        return SdkError::OpenFailed;
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    ::close(dir);
    if (fd < 0)
        return SdkError::OpenFailed;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) {
        ::close(fd);
        return SdkError::OpenFailed;
    }
    fd_ = fd;
    return SdkError::Success;
}

uint64_t PrivateLogFile::size() const
{
    struct stat info {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? uint64_t(info.st_size) : 0;
}

SdkError PrivateLogFile::rename(const std::string& folder, const std::string& from, const std::string& to)
{
    const int dir = openOwnFolder(folder);
    if (dir < 0)
        return SdkError::OpenFailed;
    const int renamed = ::renameat(dir, from.c_str(), dir, to.c_str());
    ::close(dir);
    return renamed == 0 ? SdkError::Success : SdkError::WriteFailed;
}

SdkError PrivateLogFile::write(const char* data, uint64_t count)
{
    if (fd_ < 0)
        return SdkError::NotOpen;
    while (count > 0) {
        const ssize_t written = ::write(fd_, data, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return SdkError::WriteFailed;
        data += written;
        count -= uint64_t(written);
    }
    return SdkError::Success;
}

void PrivateLogFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace utils
