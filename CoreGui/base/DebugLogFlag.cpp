#include "base/DebugLogFlag.h"

#include <atomic>

namespace {
std::atomic<bool> g_debugLog{false};
}

bool debugLogFlag()
{
    return g_debugLog.load(std::memory_order_relaxed);
}

void setDebugLogFlag(bool on)
{
    g_debugLog.store(on, std::memory_order_relaxed);
}
