#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace utils {

// The bytes an I/O object sent and received: two counters in a block of their own, added to
// atomically, so another thread may read them while the object works. A copy gets a block of
// its own with the same values; a move hands the block over, and the object moved from counts
// nothing (it reads 0) until it is assigned to.
class IoStatistics {
public:
    IoStatistics();
    IoStatistics(const IoStatistics& other);
    IoStatistics(IoStatistics&& other) noexcept;
    IoStatistics& operator=(const IoStatistics& other);
    IoStatistics& operator=(IoStatistics&& other) noexcept;
    ~IoStatistics();

    void addSendBytesCount(uint64_t bytes);
    void addRecvBytesCount(uint64_t bytes);
    void getStatistics(uint64_t& sent, uint64_t& received) const;
    void resetStatistics();
    void swap(IoStatistics& other) noexcept;

private:
    struct Counters {
        std::atomic<uint64_t> sent = 0;
        std::atomic<uint64_t> received = 0;
    };
    std::unique_ptr<Counters> counters_;
};

void swap(IoStatistics& a, IoStatistics& b) noexcept;

} // namespace utils
