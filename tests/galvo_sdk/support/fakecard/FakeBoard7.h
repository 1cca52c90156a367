#pragma once

// The protocol-7 command set of the tests' fake card: its answers to the state, mode, type and
// run-control commands (each with a scripted status byte) and the records of its data packets.
// Queued work runs from the arrival of a data packet until a scripted number of state polls
// has passed. Shared by the card's serving thread and the test, so every member locks.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace kittest {

class FakeBoard7 {
public:
    FakeBoard7();
    // One record of a data packet: variable form by its length byte, fixed form 12 bytes.
    struct Record {
        uint16_t code = 0;
        std::vector<uint8_t> bytes;
    };

    // The status byte of the code's replies (0: accepted).
    void setStatus(uint16_t code, uint8_t status);
    // Successive board-mode answers (1 boot, 2 application); the last one stays.
    void setModes(std::vector<int> modes);
    void setBoardCode(uint8_t hi, uint8_t lo);
    // Successive free-cache answers in KiB, one a state poll; the last one stays.
    void setFreeCacheKB(std::vector<uint32_t> perPoll);
    // State polls after a data packet until the work is done; the states while and after it runs,
    // and whether done sets the finished bit.
    void setRun(int pollsUntilDone, uint8_t runningState, uint8_t doneState, bool finishedBit);
    void setOffline(bool on);
    void setPorts(uint32_t in, uint32_t out);
    void setMarkCount(uint16_t count);
    // Bytes 4 on of the extended-state reply.
    void setExtState(std::vector<uint8_t> fromByte4);
    void setHeartCounter(uint16_t counter);
    // Successive status bytes of the code's replies (then the fixed status), and successive busy
    // bits of its byte 4 (then clear); a busy or refused EEPROM write stores nothing.
    void setStatusSequence(uint16_t code, std::vector<uint8_t> statuses);
    void setBusySequence(uint16_t code, std::vector<bool> busy);
    // The next EEPROM read chunk answers this count in a reply of this length.
    void setNextReadChunk(uint8_t count, size_t replyLength);
    // The simulated EEPROM (8 KiB; its layout record at 0 names the user area at 0x100).
    std::vector<uint8_t> eeprom() const;
    void setEeprom(uint16_t address, const std::vector<uint8_t>& bytes);
    // The simulated 8 MiB offline flash: an erase or page write keeps it busy for this many state
    // polls (the state reply's flash-busy bit); bytes read back from it.
    void setFlashBusyPolls(int polls);
    std::vector<uint8_t> flash(uint32_t address, size_t count) const;

    // Exchanged commands in arrival order, and each one's bytes.
    std::vector<uint16_t> commands() const;
    std::vector<std::vector<uint8_t>> commandBytes() const;
    std::vector<Record> records() const;
    std::vector<size_t> packetLengths() const;
    int statePolls() const;
    // Commands that came in before the first data packet.
    size_t commandsBeforeFirstPacket() const;
    void clearLogs();

    // The card's reply to a command payload; empty for none.
    std::vector<uint8_t> answerCommand(const std::vector<uint8_t>& payload);
    // Takes a data packet's payload apart.
    void takeData(const std::vector<uint8_t>& payload);

private:
    std::vector<uint8_t> baseState();
    uint8_t statusOf(uint16_t code);
    bool takeBusy(uint16_t code);
    void answerFlash(uint16_t code, const std::vector<uint8_t>& payload, std::vector<uint8_t>& r);
    void answerEeprom(uint16_t code, const std::vector<uint8_t>& payload, std::vector<uint8_t>& r);

    mutable std::mutex lock_;
    std::map<uint16_t, uint8_t> status_;
    std::map<uint16_t, std::vector<uint8_t>> statusSequence_;
    std::map<uint16_t, std::vector<bool>> busySequence_;
    std::vector<uint8_t> eeprom_;
    std::vector<uint8_t> flash_;
    int flashBusyPolls_ = 1, flashBusyLeft_ = 0;
    uint32_t readAt_ = 0, readLeft_ = 0;
    std::optional<std::pair<uint8_t, size_t>> nextChunk_;
    std::vector<int> modes_{2};
    size_t modeReads_ = 0;
    uint8_t codeHi_ = 0x10, codeLo_ = 0x01;
    std::vector<uint32_t> freeKB_{4095};
    size_t freeReads_ = 0;
    int pollsUntilDone_ = 1, pollsLeft_ = 0;
    uint8_t runningState_ = 2, doneState_ = 1;
    bool finishedBit_ = true;
    bool running_ = false;
    bool offline_ = false;
    uint32_t inPorts_ = 0, outPorts_ = 0;
    uint16_t markCount_ = 0;
    std::vector<uint8_t> ext_;
    uint16_t heart_ = 0;
    int statePolls_ = 0;
    std::vector<uint16_t> commands_;
    std::vector<std::vector<uint8_t>> commandBytes_;
    std::optional<size_t> firstPacketAt_;
    std::vector<Record> records_;
    std::vector<size_t> packets_;
};

} // namespace kittest
