#include "utils/filesystem/Path.h"

#include "filesystem/FilterPatterns.h"
#include "filesystem/PathImpl.h"
#include "log/UtilsLog.h"
#include "utils/string/CaseConversion.h"
#include "utils/string/Codec.h"

#include <boost/filesystem/operations.hpp>

#include <cassert>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace utils {

namespace fs = boost::filesystem;
using _impl::endsWithIgnoringCase;
using _impl::filterPatterns;

namespace {

std::wstring toWide(const std::string& text)
{
    std::wstring wide;
    return codec::utf82Unicode(text.data(), text.size(), wide) == SdkError::Success ? wide : std::wstring();
}

std::string toNarrow(const std::wstring& text)
{
    std::string narrow;
    return codec::unicode2Utf8(text.data(), text.size(), narrow) == SdkError::Success ? narrow : std::string();
}

// UTF-8 without the bytes that do not convert.
std::string cleaned(const std::string& text)
{
    return toNarrow(toWide(text));
}

// The folder of the process's executable, read once while the library loads.
fs::path executableFolder()
{
    boost::system::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : executable.parent_path();
}

const fs::path g_defaultFolder = executableFolder();

void logFailure(const char* operation, const boost::system::error_code& error)
{
    UTILS_LOG(Error).write(operation).write(" failed: ").write(error.message());
}

bool notFound(const boost::system::error_code& error)
{
    return error.value() == ENOENT || error.value() == ENOTDIR;
}

// The status of p, false with a line for an error other than naming nothing.
bool statusOf(const fs::path& p, bool followLinks, const char* operation, fs::file_status& status)
{
    boost::system::error_code error;
    status = followLinks ? fs::status(p, error) : fs::symlink_status(p, error);
    if (status.type() == fs::file_not_found || (error && notFound(error)))
        return false;
    if (error) {
        logFailure(operation, error);
        return false;
    }
    return true;
}

bool isFileAt(const fs::path& p)
{
    fs::file_status status;
    return statusOf(p, true, "utils::path::isFile", status) && status.type() == fs::regular_file;
}

bool isFolderAt(const fs::path& p)
{
    fs::file_status status;
    return statusOf(p, true, "utils::path::isFolder", status) && status.type() == fs::directory_file;
}

bool isLinkAt(const fs::path& p)
{
    fs::file_status status;
    return statusOf(p, false, "utils::path::isLink", status) && status.type() == fs::symlink_file;
}

bool isExistAt(const fs::path& p)
{
    boost::system::error_code error;
    const fs::file_status status = fs::status(p, error);
    return status.type() != fs::status_error && status.type() != fs::file_not_found;
}

bool accessible(const fs::path& p, int mode)
{
    return ::access(p.c_str(), mode) == 0;
}

uint64_t quietFileSize(const fs::path& p)
{
    boost::system::error_code error;
    const uintmax_t size = fs::file_size(p, error);
    return error || size == static_cast<uintmax_t>(-1) ? 0 : size;
}

// A move that also crosses file systems, as a copy and a removal there.
bool moveAt(const fs::path& source, const fs::path& target)
{
    boost::system::error_code error;
    fs::rename(source, target, error);
    if (!error)
        return true;
    if (error.value() != EXDEV)
        return false;
    std::error_code copyError;
    const std::filesystem::path from(source.native()), to(target.native());
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          copyError);
    if (copyError)
        return false;
    std::filesystem::remove_all(from, copyError);
    return !copyError;
}

} // namespace

path::path() : m_impl(std::make_unique<pathImpl>(g_defaultFolder)) {}
path::path(const char* text) : path(std::string(text ? text : "")) {}
path::path(const std::string& text) : m_impl(std::make_unique<pathImpl>(cleaned(text))) {}
path::path(const wchar_t* text) : path(std::wstring(text ? text : L"")) {}
path::path(const std::wstring& text) : m_impl(std::make_unique<pathImpl>(toNarrow(text))) {}
path::path(pathImpl* impl) : m_impl(impl) {}
path::path(const path& other) : m_impl(std::make_unique<pathImpl>(other.m_impl ? other.m_impl->value : fs::path())) {}
path::path(path&& other) noexcept = default;
path::~path() = default;

path& path::operator=(const path& other)
{
    if (this != &other && other.m_impl)
        m_impl = std::make_unique<pathImpl>(other.m_impl->value);
    return *this;
}

path& path::operator=(path&& other) noexcept = default;

path path::currentFolder()
{
    return path();
}

path path::fromPath(const std::string& text)
{
    return path(text);
}

path path::fromPath(const std::wstring& text)
{
    return path(text);
}

std::wstring path::getPath() const
{
    return getPathW();
}

std::wstring path::getPathW() const
{
    return toWide(getPathA());
}

std::string path::getPathA() const
{
    assert(m_impl);
    return m_impl->value.string();
}

void path::setPath(const std::wstring& text)
{
    assert(m_impl);
    m_impl->value = toNarrow(text);
}

void path::setPath(const std::string& text)
{
    assert(m_impl);
    m_impl->value = cleaned(text);
}

bool path::empty() const
{
    assert(m_impl);
    return m_impl->value.empty();
}

const void* path::getImpl() const
{
    return m_impl.get();
}

std::wstring path::getFileName() const
{
    return getFileNameW();
}

std::wstring path::getFileNameW() const
{
    return toWide(getFileNameA());
}

std::string path::getFileNameA() const
{
    assert(m_impl);
    return m_impl->value.filename().string();
}

std::wstring path::getExtension() const
{
    return getExtensionW();
}

std::wstring path::getExtensionW() const
{
    return toWide(getExtensionA());
}

std::string path::getExtensionA() const
{
    assert(m_impl);
    return toLower(m_impl->value.extension().string());
}

std::wstring path::getDirName() const
{
    return getDirNameW();
}

std::wstring path::getDirNameW() const
{
    return toWide(getDirNameA());
}

std::string path::getDirNameA() const
{
    assert(m_impl);
    return m_impl->value.parent_path().filename().string();
}

std::wstring path::parentPath() const
{
    return parentPathW();
}

std::wstring path::parentPathW() const
{
    return toWide(parentPathA());
}

std::string path::parentPathA() const
{
    assert(m_impl);
    return m_impl->value.parent_path().string();
}

path path::parent() const
{
    assert(m_impl);
    return path(new pathImpl(m_impl->value.parent_path()));
}

path path::join(const std::wstring& text) const
{
    return join(toNarrow(text));
}

path path::join(const std::string& text) const
{
    assert(m_impl);
    return path(new pathImpl(m_impl->value / cleaned(text)));
}

path& path::replaceFilename(const std::wstring& name)
{
    return replaceFilename(toNarrow(name));
}

path& path::replaceFilename(const std::string& name)
{
    assert(m_impl);
    m_impl->value = m_impl->value.parent_path() / cleaned(name);
    return *this;
}

bool path::operator==(const path& other) const
{
    const std::string a = getPathA(), b = other.getPathA();
    return a.size() == b.size() && endsWithIgnoringCase(a, b);
}

bool path::operator!=(const path& other) const
{
    return !(*this == other);
}

// UTF-8 bytes compared as unsigned values keep the order of the code points.
bool path::operator<(const path& other) const
{
    return getPathA() < other.getPathA();
}

bool path::operator<=(const path& other) const
{
    return !(other < *this);
}

bool path::operator>(const path& other) const
{
    return other < *this;
}

bool path::operator>=(const path& other) const
{
    return !(*this < other);
}

bool path::isExist() const
{
    assert(m_impl);
    return isExistAt(m_impl->value);
}

bool path::isFile() const
{
    assert(m_impl);
    return isFileAt(m_impl->value);
}

bool path::isFolder() const
{
    assert(m_impl);
    return isFolderAt(m_impl->value);
}

bool path::isLink() const
{
    assert(m_impl);
    return isLinkAt(m_impl->value);
}

FilePathType path::type() const
{
    if (isFile())
        return FilePathType::File;
    if (isFolder())
        return FilePathType::Folder;
    return isLink() ? FilePathType::Link : FilePathType::Other;
}

uint64_t path::fileSize() const
{
    assert(m_impl);
    boost::system::error_code error;
    const uintmax_t size = fs::file_size(m_impl->value, error);
    if (error) {
        logFailure("utils::path::fileSize", error);
        return 0;
    }
    return size;
}

bool path::isReadable() const
{
    assert(m_impl);
    return accessible(m_impl->value, R_OK);
}

bool path::isWritable() const
{
    assert(m_impl);
    return accessible(m_impl->value, W_OK);
}

bool path::isExist(const std::string& text) { return isExistAt(cleaned(text)); }
bool path::isExist(const std::wstring& text) { return isExistAt(toNarrow(text)); }
bool path::isFile(const std::string& text) { return isFileAt(cleaned(text)); }
bool path::isFile(const std::wstring& text) { return isFileAt(toNarrow(text)); }
bool path::isFolder(const std::string& text) { return isFolderAt(cleaned(text)); }
bool path::isFolder(const std::wstring& text) { return isFolderAt(toNarrow(text)); }
bool path::isLink(const std::string& text) { return isLinkAt(cleaned(text)); }
bool path::isLink(const std::wstring& text) { return isLinkAt(toNarrow(text)); }
bool path::isReadable(const std::string& text) { return accessible(cleaned(text), R_OK); }
bool path::isReadable(const std::wstring& text) { return accessible(toNarrow(text), R_OK); }
bool path::isWritable(const std::string& text) { return accessible(cleaned(text), W_OK); }
bool path::isWritable(const std::wstring& text) { return accessible(toNarrow(text), W_OK); }
uint64_t path::fileSize(const std::string& text) const { return quietFileSize(cleaned(text)); }
uint64_t path::fileSize(const std::wstring& text) const { return quietFileSize(toNarrow(text)); }

bool path::mkdir() const
{
    assert(m_impl);
    boost::system::error_code error;
    const bool created = fs::create_directories(m_impl->value, error);
    if (error) {
        logFailure("utils::path::mkdir", error);
        return false;
    }
    return created;
}

bool path::rm() const
{
    assert(m_impl);
    boost::system::error_code error;
    const bool removed = fs::remove(m_impl->value, error);
    if (error) {
        logFailure("utils::path::rm", error);
        return false;
    }
    return removed;
}

bool path::touch() const
{
    assert(m_impl);
    if (!isExist())
        std::ofstream(m_impl->value.string(), std::ios::app | std::ios::binary).close();
    return isExist();
}

bool path::rename(const std::wstring& name) const
{
    return rename(toNarrow(name));
}

bool path::rename(const std::string& name) const
{
    path target(*this);
    target.replaceFilename(name);
    return move(*this, target);
}

bool path::move(const path& source, const path& target)
{
    assert(source.m_impl && target.m_impl);
    return moveAt(source.m_impl->value, target.m_impl->value);
}

std::vector<path> path::getChildrenPaths(EnumFlags<FilePathType> kinds) const
{
    std::vector<path> children;
    if (!isFolder())
        return children;
    boost::system::error_code error;
    for (fs::directory_iterator entry(m_impl->value, error), end; !error && entry != end; entry.increment(error)) {
        path child(new pathImpl(m_impl->value / entry->path().filename()));
        if (kinds.test(child.type()))
            children.push_back(std::move(child));
    }
    if (error) {
        logFailure("utils::path::getChildrenPaths", error);
        return {};
    }
    return children;
}

std::vector<path> path::getChildrenPaths(const std::string& filter) const
{
    std::vector<path> children;
    if (!isFolder())
        return children;
    const std::vector<std::string> patterns = filterPatterns(cleaned(filter));
    boost::system::error_code error;
    for (fs::directory_iterator entry(m_impl->value, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path text = m_impl->value / entry->path().filename();
        for (const std::string& pattern : patterns)
            if (endsWithIgnoringCase(text.string(), pattern))
                children.emplace_back(new pathImpl(text));
    }
    if (error) {
        logFailure("utils::path::getChildrenPaths", error);
        return {};
    }
    return children;
}

} // namespace utils
