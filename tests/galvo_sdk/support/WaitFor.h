#pragma once

// Waits until a condition holds, polling every millisecond, for at most the time-out (generous:
// the sanitizers slow everything); returns whether it holds.
#include <chrono>
#include <functional>
#include <thread>

namespace kittest {

inline bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace kittest
