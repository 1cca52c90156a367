#include "utils/debug/Stacktrace.h"

namespace utils::debug {

std::string getStacktrace()
{
    return "Not support";
}

} // namespace utils::debug
