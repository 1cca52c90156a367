#pragma once

#include <cstdint>
#include <string>

// Dotted text and 32-bit IPv4 addresses, masks, broadcast addresses and the special-purpose
// ranges. "Network" values are in network byte order, "Host" values and every classification
// argument in host order (first octet in the top bits).
namespace utils {

// One bit per row of the special-purpose table, searched in this order.
enum class IPAddrType : uint16_t {
    None = 0,
    ThisNetwork = 0x0001,
    Private10 = 0x0002,
    SharedAddress = 0x0004,
    Loopback = 0x0008,
    LinkLocal = 0x0010,
    Private172 = 0x0020,
    IetfProtocol = 0x0040,
    TestNet1 = 0x0080,
    Relay6to4 = 0x0100,
    Private192 = 0x0200,
    Benchmarking = 0x0400,
    TestNet2 = 0x0800,
    TestNet3 = 0x1000,
    Multicast = 0x2000,
    Reserved = 0x4000,
    LimitedBroadcast = 0x8000,
};

// The type bits each address class covers.
enum class IPAddrCategory : uint16_t {
    None = 0,
    ClassA = 0x000F,
    ClassB = 0x0030,
    ClassC = 0x1FC0,
    ClassD = 0x2000,
    ClassE = 0x4000,
};

namespace IPv4Helper {

bool strIP2NetworkInt(const char* text, uint32_t& out);
bool networkIntIP2str(uint32_t addr, std::string& out);
bool strIP2HostInt(const char* text, uint32_t& out);
bool hostIntIP2str(uint32_t addr, std::string& out);
uint32_t maskToCIDR(uint32_t mask);
uint32_t CIDRToMask(uint32_t prefix);
uint32_t getBroadcastAddress(uint32_t ip, uint32_t mask);
bool getBroadcastAddress(const char* ip, const char* mask, std::string& out);
IPAddrType getAddressType(uint32_t ip);
IPAddrType getAddressType(uint32_t ip, uint32_t mask);
IPAddrCategory getAddressCategory(uint32_t ip);
IPAddrCategory getAddressCategory(uint32_t ip, uint32_t mask);
bool isPrivateIPAddress(uint32_t ip);
bool isPublicIPAddress(uint32_t ip);
bool isPrivateIPAddress(const char* ip);
bool isPublicIPAddress(const char* ip);

} // namespace IPv4Helper
} // namespace utils
