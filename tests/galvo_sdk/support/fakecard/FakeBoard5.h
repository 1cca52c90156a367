#pragma once

// The protocol-5 command set of the tests' fake card: fixed 12-byte records, answered with the
// command's code echoed and the board's data from byte 2 on; its EEPROM, its 8 MiB offline flash
// and the records of its data packets. Byte 2 of a reply carries the scripted status (setStatus)
// where the command has no data of its own; for the EEPROM it is the busy bit.
#include "fakecard/FakeBoardBase.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kittest {

class FakeBoard5 : public FakeBoardBase {
public:
    struct AxisReply {
        uint8_t status = 0;
        uint8_t flags = 0;
        uint32_t first = 1u << 30;
        uint32_t second = 1u << 30;
    };

    // A bare record that asks the card rather than carrying list work.
    static bool isControl(const std::vector<uint8_t>& payload);

    void setFpgaVersion(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
    // Successive words of the board-mode reply (bytes 10-11); the last one stays.
    void setModeWords(std::vector<uint16_t> words);
    // After the next `after` answered ones, count commands of the code get no answer.
    void setSilent(uint16_t code, int count, int after = 0);
    // State polls after a data packet until the work is done; the state bytes while and after.
    void setRun(int pollsUntilDone, uint8_t runningState, uint8_t doneState);
    // Successive free-cache bytes (in 4 KiB), one a state poll; the last one stays.
    void setFreeCache(std::vector<uint8_t> perPoll);
    void setInPorts(uint8_t bits);
    void setOutPorts(uint16_t bits);
    void setAxisBits(uint8_t bits);
    // The count reset answers FF FF (a board without it).
    void setResetCountUnknown(bool on);
    void setAxisReply(uint16_t code, AxisReply reply);
    // Bytes 2 on of the extended-state reply.
    void setExtReply(std::vector<uint8_t> fromByte2);

    // The card's reply to a command; empty for none.
    std::vector<uint8_t> answerCommand(const std::vector<uint8_t>& payload);
    void takeData(const std::vector<uint8_t>& payload);

private:
    bool takeSilent(uint16_t code);
    void stateReply(std::vector<uint8_t>& r);
    void answerMemory(uint16_t code, const std::vector<uint8_t>& payload, std::vector<uint8_t>& r);
    void answerFlash(uint16_t code, const std::vector<uint8_t>& payload);

    std::map<uint16_t, std::pair<int, int>> silent_;  // answered first, then unanswered
    std::map<uint16_t, AxisReply> axes_;
    bool running_ = false, countUnknown_ = false;
    uint16_t outPorts_ = 0;
    uint8_t version_[4] = {5, 5, 95, 1};
    std::vector<uint16_t> modeWords_{0xAA55};
    size_t modeReads_ = 0;
    int pollsUntilDone_ = 1, pollsLeft_ = 0;
    uint8_t runningState_ = 0x08, doneState_ = 0x20;
    std::vector<uint8_t> freeCache_{255};
    size_t freeReads_ = 0;
    uint8_t inPorts_ = 0, axisBits_ = 0;
    std::vector<uint8_t> ext_;
};

} // namespace kittest
