#pragma once

// The protocol-7 command set of the tests' fake card: its answers to the state, mode, type and
// run-control commands (each with a scripted status byte) and the records of its data packets.
// Queued work runs from the arrival of a data packet until a scripted number of state polls
// has passed. Shared by the card's serving thread and the test, so every member locks.
#include "fakecard/FakeBoardBase.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kittest {

class FakeBoard7 : public FakeBoardBase {
public:
    // Successive board-mode answers (1 boot, 2 application); the last one stays.
    void setModes(std::vector<int> modes);
    void setBoardCode(uint8_t hi, uint8_t lo);
    // Successive free-cache answers in KiB, one a state poll; the last one stays.
    void setFreeCacheKB(std::vector<uint32_t> perPoll);
    // State polls after a data packet until the work is done; the states while and after it runs,
    // and whether done sets the finished bit.
    void setRun(int pollsUntilDone, uint8_t runningState, uint8_t doneState, bool finishedBit);
    // Held, the work that runs does not end (the card keeps marking) until released; a reset ends
    // it and the hold. The card's own pause (0xAA2C with 0x0500, resumed with 0) holds it the same way.
    void holdRun(bool held);
    // Holds the run from the next data packet that marks (holds a line record) on.
    void holdWhenMarking();
    bool running() const;
    bool paused() const;
    void setPorts(uint32_t in, uint32_t out);
    // Bytes 4 on of the extended-state reply.
    void setExtState(std::vector<uint8_t> fromByte4);
    void setHeartCounter(uint16_t counter);
    // Successive busy bits of the code's byte 4 (then clear); a busy or refused EEPROM write
    // stores nothing.
    void setBusySequence(uint16_t code, std::vector<bool> busy);

    // Commands that came in before the first data packet.
    size_t commandsBeforeFirstPacket() const;
    void clearLogs();

    // The card's reply to a command payload; empty for none.
    std::vector<uint8_t> answerCommand(const std::vector<uint8_t>& payload);
    // Takes a data packet's payload apart.
    void takeData(const std::vector<uint8_t>& payload);

private:
    std::vector<uint8_t> baseState();
    bool takeBusy(uint16_t code);
    void answerFlash(uint16_t code, const std::vector<uint8_t>& payload, std::vector<uint8_t>& r);
    void answerEeprom(uint16_t code, const std::vector<uint8_t>& payload, std::vector<uint8_t>& r);

    std::map<uint16_t, std::vector<bool>> busySequence_;
    std::vector<int> modes_{2};
    size_t modeReads_ = 0;
    uint8_t codeHi_ = 0x10, codeLo_ = 0x01;
    std::vector<uint32_t> freeKB_{4095};
    size_t freeReads_ = 0;
    int pollsUntilDone_ = 1, pollsLeft_ = 0;
    uint8_t runningState_ = 2, doneState_ = 1;
    bool finishedBit_ = true;
    bool running_ = false;
    bool held_ = false;
    bool holdAtMarking_ = false;
    bool paused_ = false;
    uint32_t inPorts_ = 0, outPorts_ = 0;
    std::vector<uint8_t> ext_;
    uint16_t heart_ = 0;
    std::optional<size_t> firstPacketAt_;
};

} // namespace kittest
