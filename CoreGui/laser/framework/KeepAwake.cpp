#include "laser/framework/KeepAwake.h"
#include "base/SeamRegistry.h"

#include <atomic>

namespace {
std::atomic<KeepAwakeHandler> installed{nullptr};
} // namespace

const SeamRegistration keepAwakeSeam("setKeepAwakeHandler", [] { return installed.load() != nullptr; });

void setKeepAwakeHandler(KeepAwakeHandler handler) { installed.store(handler); }

void setKeepAwake(bool jobEnded)
{
    if (const KeepAwakeHandler handler = installed.load())
        handler(jobEnded);
}
