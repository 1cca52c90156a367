#pragma once

// Card searches and binds that follow the fake card rather than the clock, for a scope: the first
// reply of each exchange is awaited until it comes (within the hang limit), later ones are taken
// only when already there (a millisecond: a wait of 0 would be endless). A starved fake card so still answers in time, and no exchange waits
// out a window for replies that will not come. An exchange that may go unanswered needs the
// clock's window: restore it with UdpTransfer::setReplyWindow({}).
#include "transfer/UdpTransfer.h"

#include <cstdint>

namespace kittest {

class ScopedReplyWindow {
public:
    static constexpr uint32_t kHangLimitMs = 20000;

    ScopedReplyWindow()
    {
        UdpTransfer::setReplyWindow([](int taken) { return taken == 0 ? kHangLimitMs : 1U; });
    }
    ~ScopedReplyWindow() { UdpTransfer::setReplyWindow({}); }
    ScopedReplyWindow(const ScopedReplyWindow&) = delete;
    ScopedReplyWindow& operator=(const ScopedReplyWindow&) = delete;
};

} // namespace kittest
