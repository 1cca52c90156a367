#pragma once

#include <cstdint>
#include <string>

namespace utils {

// An IPv4 endpoint: the address as dotted text (not validated here) and the port in host order.
struct SocketAddr {
    SocketAddr(const char* ip = "0.0.0.0", uint16_t port = 0) : ip(ip), port(port) {}
    SocketAddr(std::string&& ip, uint16_t port) : ip(std::move(ip)), port(port) {}

    // "ip:port"; text without a colon gives the default. The port is the leading number after
    // the first colon as atoi reads it, kept in 16 bits.
    static SocketAddr fromString(const char* text);
    std::string toString() const;

    std::string ip;
    uint16_t port;
};

// Byte order of the card's wire fields.
uint16_t ut_htons(uint16_t value);
uint16_t ut_ntohs(uint16_t value);
uint32_t ut_htonl(uint32_t value);
uint32_t ut_ntohl(uint32_t value);
// The eight bytes reversed, on every host.
uint64_t ut_htonll(uint64_t value);
uint64_t ut_ntohll(uint64_t value);
bool isBigEndian();
bool isLittleEndian();

} // namespace utils
