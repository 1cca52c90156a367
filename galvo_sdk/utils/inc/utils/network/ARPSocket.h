#pragma once

#include "utils/debug/SdkError.h"

#include <cstdint>
#include <functional>
#include <string>

namespace utils {

// Whether an address answers on the local link. A raw ARP request needs privileges on Linux, so
// the default probe sends one datagram to the address's discard port, which makes the kernel
// resolve it, and then reads the kernel's neighbour table (/proc/net/arp, complete entries).
// The probe is replaceable; tests never probe a real address.
class ARPSocket {
public:
    // Addresses in network order. On success mac receives the hardware address's bytes and
    // length their count; NotFound when nobody answered, NotSupported when the probe cannot run.
    static SdkError sendArpPacket(uint32_t destIp, uint32_t srcIp, char* mac, unsigned long& length);
    static SdkError sendArpPacket(std::string destIp, std::string srcIp, char* mac, unsigned long& length);

    // The answer of one probe: NotFound, NotSupported or Success with the "aa:bb:..." text.
    using Probe = std::function<SdkError(uint32_t destIp, uint32_t srcIp, std::string& mac)>;
    static void setProbe(Probe probe);  // empty restores the kernel's
    // The complete entry of the address (dotted text) in a neighbour table text, or empty.
    static std::string findInArpTable(const std::string& table, const std::string& ip);
};

namespace IPv4Helper {
// Addresses in network order; true when the destination answered.
bool isIPAddressExist(uint32_t destIp, uint32_t srcIp);
} // namespace IPv4Helper

} // namespace utils
