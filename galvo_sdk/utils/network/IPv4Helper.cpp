#include "utils/network/IPv4Helper.h"

#include <arpa/inet.h>
#include <array>

namespace utils::IPv4Helper {
namespace {

struct SpecialRange {
    uint32_t network;
    uint32_t prefix;
};

// The IPv4 special-purpose address registry; row i is type bit i.
constexpr std::array<SpecialRange, 16> kRanges{{
    {0x00000000, 8},  {0x0A000000, 8},  {0x64400000, 10}, {0x7F000000, 8},
    {0xA9FE0000, 16}, {0xAC100000, 12}, {0xC0000000, 24}, {0xC0000200, 24},
    {0xC0586300, 24}, {0xC0A80000, 16}, {0xC6120000, 15}, {0xC6336400, 24},
    {0xCB007100, 24}, {0xE0000000, 4},  {0xF0000000, 4},  {0xFFFFFFFF, 32},
}};
constexpr uint16_t kPrivateMask = 0x0222;
constexpr uint16_t kPublicMask = 0xFDDD;

// The limited broadcast row lies inside 240.0.0.0/4, so the longer prefix is tried first.
constexpr std::array<size_t, 16> kSearchOrder{15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

IPAddrType typeOf(uint32_t ip, uint32_t minimumPrefix)
{
    for (const size_t row : kSearchOrder) {
        const auto& range = kRanges[row];
        if ((ip & CIDRToMask(range.prefix)) == range.network && minimumPrefix >= range.prefix)
            return static_cast<IPAddrType>(1u << row);
    }
    return IPAddrType::None;
}

IPAddrCategory categoryOf(IPAddrType type)
{
    const auto bit = static_cast<uint16_t>(type);
    for (auto category : {IPAddrCategory::ClassA, IPAddrCategory::ClassB, IPAddrCategory::ClassC,
                          IPAddrCategory::ClassD, IPAddrCategory::ClassE})
        if (bit & static_cast<uint16_t>(category))
            return category;
    return IPAddrCategory::None;
}

} // namespace

bool strIP2NetworkInt(const char* text, uint32_t& out)
{
    in_addr addr{};
    if (!text || inet_pton(AF_INET, text, &addr) != 1)
        return false;
    out = addr.s_addr;
    return true;
}

bool networkIntIP2str(uint32_t addr, std::string& out)
{
    in_addr value{addr};
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &value, text, sizeof text))
        return false;
    out = text;
    return true;
}

bool strIP2HostInt(const char* text, uint32_t& out)
{
    uint32_t network = 0;
    if (!strIP2NetworkInt(text, network))
        return false;
    out = ntohl(network);
    return true;
}

bool hostIntIP2str(uint32_t addr, std::string& out) { return networkIntIP2str(htonl(addr), out); }

uint32_t maskToCIDR(uint32_t mask)
{
    uint32_t count = 0;
    while (count < 32 && (mask & (0x80000000u >> count)))
        ++count;
    return count;
}

uint32_t CIDRToMask(uint32_t prefix)
{
    if (prefix == 0 || prefix > 32)
        return 0;
    return 0xFFFFFFFFu << (32 - prefix);
}

uint32_t getBroadcastAddress(uint32_t ip, uint32_t mask) { return (ip & mask) | ~mask; }

bool getBroadcastAddress(const char* ip, const char* mask, std::string& out)
{
    uint32_t hostIp = 0, hostMask = 0;
    if (!strIP2HostInt(ip, hostIp) || !strIP2HostInt(mask, hostMask))
        return false;
    return networkIntIP2str(htonl(getBroadcastAddress(hostIp, hostMask)), out);
}

IPAddrType getAddressType(uint32_t ip) { return typeOf(ip, 32); }
IPAddrType getAddressType(uint32_t ip, uint32_t mask) { return typeOf(ip, maskToCIDR(mask)); }
IPAddrCategory getAddressCategory(uint32_t ip) { return categoryOf(getAddressType(ip)); }
IPAddrCategory getAddressCategory(uint32_t ip, uint32_t mask) { return categoryOf(getAddressType(ip, mask)); }

bool isPrivateIPAddress(uint32_t ip) { return static_cast<uint16_t>(getAddressType(ip)) & kPrivateMask; }

bool isPublicIPAddress(uint32_t ip)
{
    const auto bit = static_cast<uint16_t>(getAddressType(ip));
    return !(bit & kPrivateMask) && (bit & kPublicMask);
}

bool isPrivateIPAddress(const char* ip)
{
    uint32_t host = 0;
    return strIP2HostInt(ip, host) && isPrivateIPAddress(host);
}

bool isPublicIPAddress(const char* ip)
{
    uint32_t host = 0;
    return strIP2HostInt(ip, host) && isPublicIPAddress(host);
}

} // namespace utils::IPv4Helper
