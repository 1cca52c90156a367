#pragma once

#include "executor/driver/DevState.h"
#include "transfer/DevPar.h"

#include <array>
#include <cstdint>
#include <string>

namespace executor {

// The card's system information as its driver read it.
struct DevSysInfo {
    std::string deviceId;  // the card's identifier, handed out as its serial number
    uint8_t boardCodeHi = 0;
    uint8_t boardCodeLo = 0;
    std::array<uint16_t, 4> cardVersion{};
    std::array<uint16_t, 4> fpgaVersion{};
    uint16_t infoWord1 = 0;
    uint16_t infoWord2 = 0;
    uint16_t infoByte1 = 0;
    uint16_t infoByte2 = 0;
    uint16_t axisCount = 2;  // axis state queries report only axes below it
    bool reMarkSupported = false;
    bool extFeature = false;
    bool largeCommands = false;
};

// The card record a driver keeps: the listing's fields, then what the card told.
struct DevInfo : DevPar {
    DevSysInfo sysInfo;
    BOARD_TYPE boardType = BOARD_TYPE_UNKNOWN;
    BOARD_TYPE_SUB boardSubType = -1;
};

} // namespace executor
