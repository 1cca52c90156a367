#pragma once

#include "utils/functional/NonCopyable.h"
#include "utils/network/IoStatistics.h"
#include "utils/network/SystemError.h"

#include <cstdint>
#include <string>
#include <utility>

namespace utils {

// What every I/O object of the kit holds: its native handle, the last-error word its
// operations leave (an errno value, 0 after a success) and the counters of the bytes it moved.
// The sockets and the serial port both hold a file descriptor.
template <typename Handle, Handle invalid = Handle(-1)>
class IoBase : public NonCopyable {
public:
    const Handle& nativeSocket() const { return native_; }
    // Replaces the handle without closing the one held: its owner closes it.
    void setNativeSocket(const Handle& handle) { native_ = handle; }
    void getStatistics(uint64_t& sent, uint64_t& received) const { stats_.getStatistics(sent, received); }
    void resetStatistics() { stats_.resetStatistics(); }
    // The text of the last-error word, which then becomes 0.
    std::string getLastErr() { return formatSystemError(std::exchange(lastErr_, 0)); }
    int lastErrorCode() const { return lastErr_; }

protected:
    explicit IoBase(Handle handle = invalid) : native_(handle) {}
    // The object moved from holds no handle and starts counting afresh, so that one opened again
    // counts its own bytes.
    IoBase(IoBase&& other) noexcept
        : lastErr_(std::exchange(other.lastErr_, 0)), native_(std::exchange(other.native_, invalid)),
          stats_(std::exchange(other.stats_, IoStatistics()))
    {
    }
    IoBase& operator=(IoBase&&) = delete;
    ~IoBase() = default;

    void swap(IoBase& other) noexcept
    {
        std::swap(lastErr_, other.lastErr_);
        std::swap(native_, other.native_);
        stats_.swap(other.stats_);
    }
    static constexpr Handle invalidHandle() { return invalid; }
    void setLastErr(int code) const { lastErr_ = code; }
    void countSent(uint64_t bytes) { stats_.addSendBytesCount(bytes); }
    void countReceived(uint64_t bytes) { stats_.addRecvBytesCount(bytes); }

private:
    mutable int lastErr_ = 0;
    Handle native_;
    IoStatistics stats_;
};

} // namespace utils
