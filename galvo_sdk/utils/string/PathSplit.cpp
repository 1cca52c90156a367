#include "utils/string/PathSplit.h"

#include <cstring>
#include <cwchar>

namespace utils {

namespace {

size_t measured(const char* path, size_t length) { return length == SIZE_MAX ? std::strlen(path) : length; }
size_t measured(const wchar_t* path, size_t length) { return length == SIZE_MAX ? std::wcslen(path) : length; }

template <typename CharT>
bool isSeparator(CharT c)
{
    return c == '\\' || c == '/';
}

// The length of the path without its trailing separators.
template <typename CharT>
size_t trimmedLength(const CharT* path, size_t length)
{
    while (length > 0 && isSeparator(path[length - 1]))
        --length;
    return length;
}

// The length of the folder part, up to and including the separator before the final name;
// 0 without one, and SIZE_MAX for a path made only of separators.
template <typename CharT>
size_t folderLength(const CharT* path, size_t length)
{
    const size_t trimmed = trimmedLength(path, length);
    if (trimmed == 0)
        return length == 0 ? 0 : SIZE_MAX;
    for (size_t i = trimmed; i > 0; --i)
        if (isSeparator(path[i - 1]))
            return i;
    return 0;
}

template <typename CharT>
std::basic_string<CharT> folderOf(const CharT* path, size_t length)
{
    if (!path)
        return {};
    length = measured(path, length);
    const size_t folder = folderLength(path, length);
    if (folder == SIZE_MAX)
        return std::basic_string<CharT>(1, path[0]);
    return std::basic_string<CharT>(path, folder);
}

template <typename CharT>
const CharT* folderInPlace(CharT* path, size_t length)
{
    if (!path)
        return path;
    length = measured(path, length);
    const size_t folder = folderLength(path, length);
    if (folder != SIZE_MAX)
        path[folder] = 0;
    return path;
}

template <typename CharT>
std::basic_string<CharT> filenameOf(const CharT* path, size_t length)
{
    if (!path)
        return {};
    length = measured(path, length);
    const size_t trimmed = trimmedLength(path, length);
    size_t start = trimmed;
    while (start > 0 && !isSeparator(path[start - 1]))
        --start;
    return std::basic_string<CharT>(path + start, trimmed - start);
}

} // namespace

std::string extractFolderFromPath(const char* path, size_t length) { return folderOf(path, length); }
std::wstring extractFolderFromPath(const wchar_t* path, size_t length) { return folderOf(path, length); }
const char* extractFolderFromPath(char* path, size_t length) { return folderInPlace(path, length); }
const wchar_t* extractFolderFromPath(wchar_t* path, size_t length) { return folderInPlace(path, length); }
std::string extractFilenameFromPath(const char* path, size_t length) { return filenameOf(path, length); }
std::wstring extractFilenameFromPath(const wchar_t* path, size_t length) { return filenameOf(path, length); }

} // namespace utils
