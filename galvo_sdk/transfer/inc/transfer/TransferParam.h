#pragma once

#include <cstdint>

// What Transfer::create needs to reach one card; the transport copies the values.
struct TransferParamBase {
    virtual ~TransferParamBase() = default;
};

// Addresses in host byte order; 0 for hostIp or hostPort lets the system choose.
struct UdpControlParam : TransferParamBase {
    uint32_t hostIp = 0;
    uint32_t hostPort = 0;
    uint32_t cardIp = 0;
    uint32_t cardPort = 2000;
    uint32_t timeout = 200;  // receive time-out in ms; 0 waits without limit
};

struct TcpControlParam : TransferParamBase {
    bool blocking = false;  // switch the socket to blocking mode after opening
    uint32_t ip = 0;
    uint32_t port = 0;
    uint32_t timeout = 200;  // carried only: the transport's waits are fixed
};

struct UsbControlParam : TransferParamBase {
    int16_t devIndex = -1;
    // An Android host hands the opened device as a file descriptor instead of an index.
    int fileDescriptor = -1;
};
