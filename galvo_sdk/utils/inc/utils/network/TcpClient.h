#pragma once

#include "utils/network/SocketBase.h"

namespace utils {

// One IPv4 TCP connection, non-blocking once opened, with linger 0 (a close resets).
class TcpClient : public SocketBase {
public:
    using SocketBase::SocketBase;

    SdkError open();
    SdkError close() override;
    // Timeout when the connection is not up within ms; ConnectionBroken when it was refused.
    SdkError connect(const SocketAddr& addr, uint32_t ms);
    // The whole buffer, each part within ms; a failed send closes the socket.
    SdkError send(const void* data, uint32_t& length, uint32_t ms);
    // One receive of at most length bytes within ms. A time-out keeps the socket; a failure
    // or the peer's close closes it.
    SdkError recv(void* buffer, uint32_t& length, uint32_t ms);
    // Discards what input is waiting.
    void clearRecvBuffer();
    SdkError setNoDelay(bool on);
    SdkError getNoDelay(bool& on);
    SdkError setKeepalive(bool on);
    SdkError getKeepalive(bool& on);
    SdkError setSendBufSize(int size);
    SdkError getSendBufSize(int& size);
    SdkError setLinger(uint16_t onoff, uint16_t seconds);
    SdkError getLinger(uint16_t& onoff, uint16_t& seconds);
};

// A listening TCP socket; accepted connections keep its non-blocking mode.
class TcpServer : public TcpClient {
public:
    SdkError listen(const SocketAddr& addr, int backlog);
    // The client must hold no open socket.
    SdkError accept(TcpClient& client, uint32_t ms);
};

} // namespace utils
