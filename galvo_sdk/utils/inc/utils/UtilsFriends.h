#pragma once

#include "utils/debug/SdkError.h"

// The friends of the library's classes: the library's start and stop, which alone call the
// process-wide services' private load and unload, and the tests' door to the private
// installers (UtilsTestAccess.h beside the sources, not part of the exported interface).
namespace utils {
struct InitParam;
SdkError load(InitParam param);
void unload();
namespace _impl {
struct TestAccess;
}
} // namespace utils
