#pragma once

#include "transfer/BoardProtocol.h"
#include "transfer/CommType.h"

#include <cstdint>
#include <string>

// One card or device found by a listing.
struct DevPar {
    bool isBindByMe() const { return bound && bindIp == localIp; }

    int commType = CommType_UDP;
    std::string ip = "0.0.0.0";
    std::string mask = "255.255.255.0";
    std::string gateway = "0.0.0.0";
    std::string mac = "00-00-00-00-00-00";
    std::string bindIp = "0.0.0.0";
    std::string localIp = "0.0.0.0";
    uint16_t port = 2000;
    uint16_t reserved = 32767;
    bool bound = false;
    int16_t devIndex = -1;
    std::string devPath;
    int protocol = BOARD_PROTOCOL_7;
    std::string info;
};
