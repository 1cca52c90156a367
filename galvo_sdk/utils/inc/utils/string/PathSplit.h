#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace utils {

// Splitting a path at its separators (backslash or slash); a length of SIZE_MAX measures the
// terminated text. The folder keeps its last separator: C:\dir\sub\ and C:\dir\file.txt give
// C:\dir\; a path without a separator has no folder.
std::string extractFolderFromPath(const char* path, size_t length = SIZE_MAX);
std::wstring extractFolderFromPath(const wchar_t* path, size_t length = SIZE_MAX);
// The same in place: terminates the path right behind that separator and returns it.
const char* extractFolderFromPath(char* path, size_t length = SIZE_MAX);
const wchar_t* extractFolderFromPath(wchar_t* path, size_t length = SIZE_MAX);

// The final name, trailing separators skipped: C:\dir\sub\ gives sub.
std::string extractFilenameFromPath(const char* path, size_t length = SIZE_MAX);
std::wstring extractFilenameFromPath(const wchar_t* path, size_t length = SIZE_MAX);

} // namespace utils
