#pragma once

#include <array>
#include <cstdint>

// What a card last reported about itself: plain records, copied by value. A new base state
// reports the card finished with its whole cache free, so a driver that has not read its card
// yet waits neither for room nor for the end of a job.
namespace executor {

struct DevBaseState {
    uint32_t nBoardStat = 1;  // 0 and 1 end the wait for the end of a job
    bool bOffline = false;    // the card runs its stored offline job
    bool bFlashBusy = false;
    bool bStateBit2 = true;
    bool bStateBit3 = true;
    bool bStateBit4 = false;
    bool bStateBit5 = true;
    bool bStateBit6 = true;
    uint8_t stateByte = 0;
    uint16_t stateWord = 0;
    bool bFinished = true;  // the card has executed everything it was sent
    bool bStateFlag = false;
    uint32_t freeCacheKB = 4095;
    uint32_t inPortState = 0;
    uint32_t outPortState = 0;
    uint16_t auxWord1 = 0;
    uint16_t auxWord2 = 0;
    uint32_t markCount = 0;
    uint16_t auxWord3 = 0;
    bool bConnected = false;  // the last state read succeeded
};

inline constexpr int32_t kAxisOrigin = 0x40000000;  // the card counts axis pulses around it

struct DevExtState {
    uint32_t extValue0 = 0;
    uint32_t extValue1 = 0;
    uint32_t extValue2 = 0;
    std::array<int32_t, 4> axisPosition{};
    uint32_t extValue3 = 0;
    uint32_t extValue4 = 0;
    uint32_t extValue5 = 0;
    std::array<uint8_t, 4> axisState{};  // bit 0 set while the axis moves
    uint8_t laserState = 0;
    uint8_t laserStateHigh = 0;
    uint8_t extByte = 0;
};

struct AxisState {
    int32_t axisId = 0;
    bool bIdle = false;
    bool bState1Clear = false;
    bool bReserved = false;
    bool bState2Clear = false;
    bool bState3Clear = false;
    bool bValid = true;
    bool bState7 = false;
    int32_t rawPosition = kAxisOrigin;
    int32_t position = 0;

    // position follows the change from the old raw position, signed by the axis's direction.
    void setRawPosition(int32_t raw, bool reversed)
    {
        position = reversed ? int32_t(uint32_t(raw) - uint32_t(rawPosition)) : int32_t(uint32_t(rawPosition) - uint32_t(raw));
        rawPosition = raw;
    }
};

enum class BoardMode : int { NoAnswer = 0, Boot = 1, Application = 2 };

enum BOARD_TYPE : int { BOARD_TYPE_UNKNOWN = -1, BOARD_TYPE_7 = 1000, BOARD_TYPE_5 = 2000 };
using BOARD_TYPE_SUB = int;

} // namespace executor
