#include "utils/network/SocketAddr.h"

#include <arpa/inet.h>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace utils {

SocketAddr SocketAddr::fromString(const char* text)
{
    SocketAddr addr;
    const char* colon = text ? std::strchr(text, ':') : nullptr;
    if (!colon)
        return addr;
    addr.ip.assign(text, colon);
    addr.port = static_cast<uint16_t>(std::atoi(colon + 1));
    return addr;
}

std::string SocketAddr::toString() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%s:%hu", ip.c_str(), port);
    return text;
}

uint16_t ut_htons(uint16_t value) { return htons(value); }
uint16_t ut_ntohs(uint16_t value) { return ntohs(value); }
uint32_t ut_htonl(uint32_t value) { return htonl(value); }
uint32_t ut_ntohl(uint32_t value) { return ntohl(value); }
uint64_t ut_htonll(uint64_t value) { return __builtin_bswap64(value); }
uint64_t ut_ntohll(uint64_t value) { return __builtin_bswap64(value); }
bool isBigEndian() { return std::endian::native == std::endian::big; }
bool isLittleEndian() { return std::endian::native == std::endian::little; }

} // namespace utils
