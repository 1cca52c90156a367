#pragma once

#include <optional>
#include <string>

// Whole-file reading and writing for the calibration files.
namespace executor::lens {

// Writes the bytes to a temporary file beside the target, checking every write and the close,
// and renames it over the target. On any failure the temporary file is removed, the target is
// left as it was and the result is false.
bool replaceFile(const std::string& target, const std::string& bytes);

// The file's bytes, or nothing when it cannot be opened or read (or is not a regular file).
std::optional<std::string> readFile(const std::string& name);

} // namespace executor::lens
