#pragma once

#include "utils/InitParam.h"
#include "utils/debug/SdkError.h"

namespace utils {

// Starts the library, in this order: the log service of the parameters (it becomes current),
// the error hub, the system details, the instance name (when one is given: a machine-wide
// name that only one started instance may hold; AlreadyLoaded, 0x240000, while another holds
// it, this process's earlier start included), the code-page list, the socket library, the
// timer service and the task schedule. The first step after the log that fails ends the start
// with its code; the steps before it stay started, and unload takes them down. A log service
// that cannot start leaves the one before it current and the rest still starts; the result is
// then its code.
SdkError load(InitParam param);
// Stops in the reverse order and frees the instance name; log lines go nowhere afterwards
// until the next load.
void unload();

} // namespace utils
