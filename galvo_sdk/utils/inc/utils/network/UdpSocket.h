#pragma once

#include "utils/network/SocketBase.h"

namespace utils {

// An IPv4 datagram socket, non-blocking once opened. Unconnected UDP sockets receive no ICMP
// errors on Linux, so a port-unreachable reply never shows as a receive error.
class UdpSocket : public SocketBase {
public:
    SdkError open();
    SdkError setBroadcast(bool on);
    SdkError getBroadcast(bool& on);
    // The whole buffer to the address; length becomes the count sent (0 for none asked).
    SdkError sendto(const void* data, int& length, const SocketAddr& addr);
    // One datagram within ms (0 waits without limit). An empty datagram is length 0 and
    // success; one larger than the buffer is dropped with Interrupted; neither closes the
    // socket, only a socket error does.
    SdkError recvfrom(void* buffer, int& length, SocketAddr& from, int ms);
    // One datagram to the limited broadcast address (toAll) or to each adapter's broadcast
    // address; WriteFailed when none went out.
    static SdkError broadcast(UdpSocket& socket, const void* data, int& length, uint16_t port, bool toAll);
};

} // namespace utils
