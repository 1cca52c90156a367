#pragma once

#include "GcodeState.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace orv {

// The host's callback at the start (phase 0) and end (phase 1) of every list run.
using DebugCallback = void (*)(void* userData, int32_t cardNo, int32_t phase);

// What every card's worker shares: the debug callback with its user data, stored by the start,
// and the sky-writing lead.
// Owned by the registry, held by each marker.
class LibraryShared {
public:
    void setDebugCallback(DebugCallback callback, void* userData)
    {
        std::lock_guard guard(lock_);
        callback_ = callback;
        userData_ = userData;
    }
    void callDebug(int32_t cardNo, int32_t phase) const
    {
        DebugCallback callback = nullptr;
        void* userData = nullptr;
        {
            std::lock_guard guard(lock_);
            callback = callback_;
            userData = userData_;
        }
        if (callback)
            callback(userData, cardNo, phase);
    }
    // The lead before each sky-written piece (mm): set by any card's sky-writing timing entry,
    // read by every card's sky writing.
    float leadDistance() const { return leadDistance_.load(); }
    void setLeadDistance(float mm) { leadDistance_ = mm; }

    // The G-code machine of the job loader, one for all cards, taken without a lock as the host
    // calls in from one thread; every list start resets it.
    GcodeState& gcode() { return gcode_; }
    void resetGcode() { gcode_ = GcodeState{}; }

private:
    mutable std::mutex lock_;
    DebugCallback callback_ = nullptr;
    void* userData_ = nullptr;
    GcodeState gcode_;
    std::atomic<float> leadDistance_ = 0.0F;
};

} // namespace orv
