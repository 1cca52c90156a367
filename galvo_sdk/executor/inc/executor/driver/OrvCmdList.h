#pragma once

#include "executor/driver/OrvCmd.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace executor {

// The queue of board commands waiting for the card. It owns what it holds and packs runs of
// whole records, in order, into one payload. The queueing thread and the flushing thread share
// it, so every operation but byteCount holds the lock.
class OrvCmdList {
public:
    OrvCmdList() = default;
    OrvCmdList(const OrvCmdList&) = delete;
    OrvCmdList& operator=(const OrvCmdList&) = delete;

    // Returns the new byte total.
    uint32_t append(std::unique_ptr<OrvCmd> cmd);
    // Raises std::out_of_range past the end.
    const OrvCmd& at(size_t index) const;
    OrvCmd& at(size_t index);
    size_t count() const;
    // Unlocked: the flush decision may see a total one record old.
    uint32_t byteCount() const { return byteCount_; }
    // The leading records that fit into maxBytes, concatenated and zero-padded to at least 12
    // bytes; empty (outLength untouched) when the list is empty.
    std::vector<uint8_t> takeChunk(uint32_t maxBytes, uint32_t& outLength);
    void clear();

private:
    mutable std::mutex lock_;
    std::vector<std::unique_ptr<OrvCmd>> cmds_;
    std::atomic<uint32_t> byteCount_ = 0;
};

} // namespace executor
