#pragma once

#include "param/InitParam.h"
#include "utils/debug/SdkError.h"

// The library's start and stop, after utils' start and before its stop (every line goes to
// utils' logger). Starts the default-parameter store, then the colour manager; a missing or
// unreadable default file is logged and tolerated. OutOfMemory when a service cannot be made.
namespace param {

SdkError load(InitParam param);
void unload();

} // namespace param
