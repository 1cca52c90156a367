#pragma once

#include "utils/debug/EnumFlags.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace utils {

// What a path names; the values are bits, so that a set of kinds is an EnumFlags.
enum class FilePathType : uint8_t {
    File = 1,    // a regular file (links followed)
    Folder = 2,  // a folder (links followed)
    Link = 4,    // a symbolic link whose target is neither a file nor a folder
    Other = 8,   // anything else, a path that names nothing included
};

class pathImpl;

// A file-system path, kept as the caller wrote it ("/" separates; nothing is normalised). Wide
// forms (no suffix or W) hold code points, narrow forms (A) UTF-8. A default path is the folder
// of the process's executable, not the working directory. File-system failures are one Error
// line: the operation's full name, " failed: " and the system's message.
class path {
public:
    path();
    path(const char* text);
    path(const std::string& text);
    path(const wchar_t* text);
    path(const std::wstring& text);
    explicit path(pathImpl* impl);
    path(const path& other);
    path(path&& other) noexcept;
    path& operator=(const path& other);
    path& operator=(path&& other) noexcept;
    ~path();

    static path currentFolder();
    static path fromPath(const std::string& text);
    static path fromPath(const std::wstring& text);

    std::wstring getPath() const;
    std::wstring getPathW() const;
    std::string getPathA() const;
    void setPath(const std::wstring& text);
    void setPath(const std::string& text);
    bool empty() const;
    const void* getImpl() const;

    // The last element; its extension in lower case, the dot included (".profile" is all
    // extension); the name of the folder that holds it; the parent path.
    std::wstring getFileName() const;
    std::wstring getFileNameW() const;
    std::string getFileNameA() const;
    std::wstring getExtension() const;
    std::wstring getExtensionW() const;
    std::string getExtensionA() const;
    std::wstring getDirName() const;
    std::wstring getDirNameW() const;
    std::string getDirNameA() const;
    std::wstring parentPath() const;
    std::wstring parentPathW() const;
    std::string parentPathA() const;
    path parent() const;

    // A copy with the text appended after a separator (none when either side already has one).
    path join(const std::wstring& text) const;
    path join(const std::string& text) const;
    // The parent path with the name appended; unchanged on failure.
    path& replaceFilename(const std::wstring& name);
    path& replaceFilename(const std::string& name);

    // Equal texts ignoring ASCII case; the order is case-sensitive, by code point.
    bool operator==(const path& other) const;
    bool operator!=(const path& other) const;
    bool operator<(const path& other) const;
    bool operator<=(const path& other) const;
    bool operator>(const path& other) const;
    bool operator>=(const path& other) const;

    bool isExist() const;
    bool isFile() const;
    bool isFolder() const;
    bool isLink() const;
    FilePathType type() const;
    uint64_t fileSize() const;
    bool isReadable() const;
    bool isWritable() const;

    static bool isExist(const std::string& text);
    static bool isExist(const std::wstring& text);
    static bool isFile(const std::string& text);
    static bool isFile(const std::wstring& text);
    static bool isFolder(const std::string& text);
    static bool isFolder(const std::wstring& text);
    static bool isLink(const std::string& text);
    static bool isLink(const std::wstring& text);
    static bool isReadable(const std::string& text);
    static bool isReadable(const std::wstring& text);
    static bool isWritable(const std::string& text);
    static bool isWritable(const std::wstring& text);
    // The size of the file at text (not this path), 0 on any failure, without a log line.
    uint64_t fileSize(const std::string& text) const;
    uint64_t fileSize(const std::wstring& text) const;

    // Creates the folder and its missing parents: true when one was created.
    bool mkdir() const;
    // Removes the file or empty folder: true when something was removed.
    bool rm() const;
    // Creates an empty file when nothing is there (an existing file keeps its content).
    bool touch() const;
    // Renames to the name in the same folder, replacing an existing file; this object keeps
    // its old text.
    bool rename(const std::wstring& name) const;
    bool rename(const std::string& name) const;
    static bool move(const path& source, const path& target);

    // The folder's entries of the given kinds, or whose text ends with one of the patterns of a
    // filter such as "*.json;*.txt" (ASCII case ignored). Empty for a path that is no folder.
    std::vector<path> getChildrenPaths(EnumFlags<FilePathType> kinds) const;
    std::vector<path> getChildrenPaths(const std::string& filter) const;

private:
    std::unique_ptr<pathImpl> m_impl;
};

} // namespace utils
