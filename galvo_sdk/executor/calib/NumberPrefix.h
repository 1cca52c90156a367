#pragma once

#include <cstdint>
#include <string_view>

// The number at the start of a text, read in the C locale whatever the process's locale ("." is the
// decimal point): leading white space is skipped, then the longest prefix that is a number.
namespace executor::lens {

// False when no number starts the text or it is out of the type's range.
bool floatPrefix(std::string_view text, float& value);
bool intPrefix(std::string_view text, int32_t& value);
// As strtod: 0 when no number starts the text, the nearest value at the range's ends.
double doublePrefix(std::string_view text);

} // namespace executor::lens
