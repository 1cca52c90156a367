#pragma once

// What both fake boards keep: scripted status bytes, the simulated EEPROM and offline flash, and
// the log of exchanged commands and data records. Shared by the card's serving thread and the
// test, so every member locks.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace kittest {

class FakeBoardBase {
public:
    FakeBoardBase();
    // One record of a data packet.
    struct Record {
        uint16_t code = 0;
        std::vector<uint8_t> bytes;
    };

    // The status byte of the code's replies (0: accepted), and successive ones before it.
    void setStatus(uint16_t code, uint8_t status);
    void setStatusSequence(uint16_t code, std::vector<uint8_t> statuses);
    // The next EEPROM read chunk answers this count in a reply of this length.
    void setNextReadChunk(uint8_t count, size_t replyLength);
    // The simulated EEPROM (8 KiB; its layout record at 0 names the user area at 0x100).
    std::vector<uint8_t> eeprom() const;
    void setEeprom(uint16_t address, const std::vector<uint8_t>& bytes);
    // The simulated 8 MiB offline flash: an erase or page write keeps it busy for this many state
    // polls (the state reply's flash-busy bit); bytes read back from it.
    void setFlashBusyPolls(int polls);
    std::vector<uint8_t> flash(uint32_t address, size_t count) const;
    void setOffline(bool on);
    void setMarkCount(uint16_t count);

    // Exchanged commands in arrival order, and each one's bytes.
    std::vector<uint16_t> commands() const;
    std::vector<std::vector<uint8_t>> commandBytes() const;
    // When each command arrived (the monotonic clock), in the same order.
    std::vector<std::chrono::steady_clock::time_point> commandTimes() const;
    std::vector<Record> records() const;
    std::vector<size_t> packetLengths() const;
    int statePolls() const;
    void clearLogs();

protected:
    // Callers hold the lock.
    uint8_t statusOf(uint16_t code);
    void logCommand(uint16_t code, const std::vector<uint8_t>& payload);
    void clearLogsLocked();

    mutable std::mutex lock_;
    std::map<uint16_t, uint8_t> status_;
    std::map<uint16_t, std::vector<uint8_t>> statusSequence_;
    std::vector<uint8_t> eeprom_;
    std::vector<uint8_t> flash_;
    int flashBusyPolls_ = 1, flashBusyLeft_ = 0;
    uint32_t readAt_ = 0, readLeft_ = 0;
    std::optional<std::pair<uint8_t, size_t>> nextChunk_;
    bool offline_ = false;
    uint16_t markCount_ = 0;
    int statePolls_ = 0;
    std::vector<uint16_t> commands_;
    std::vector<std::vector<uint8_t>> commandBytes_;
    std::vector<std::chrono::steady_clock::time_point> commandTimes_;
    std::vector<Record> records_;
    std::vector<size_t> packets_;
};

} // namespace kittest
