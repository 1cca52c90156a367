#include "laser/framework/KeepAwake.h"

#include <atomic>

namespace {
std::atomic<KeepAwakeHandler> installed{nullptr};
} // namespace

void setKeepAwakeHandler(KeepAwakeHandler handler) { installed.store(handler); }

void setKeepAwake(bool jobEnded)
{
    if (const KeepAwakeHandler handler = installed.load())
        handler(jobEnded);
}
