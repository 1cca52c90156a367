#include "calib/NumberPrefix.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace executor::lens {

namespace {

// The C locale, made once: the process's own locale may use another decimal point.
locale_t cLocale()
{
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

} // namespace

bool floatPrefix(std::string_view text, float& value)
{
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const float read = ::strtof_l(copy.c_str(), &end, cLocale());
    if (end == copy.c_str() || errno == ERANGE)
        return false;
    value = read;
    return true;
}

bool intPrefix(std::string_view text, int32_t& value)
{
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const long read = ::strtol_l(copy.c_str(), &end, 10, cLocale());
    if (end == copy.c_str() || errno == ERANGE || read < INT32_MIN || read > INT32_MAX)
        return false;
    value = static_cast<int32_t>(read);
    return true;
}

double doublePrefix(std::string_view text)
{
    const std::string copy(text);
    return ::strtod_l(copy.c_str(), nullptr, cLocale());
}

} // namespace executor::lens
