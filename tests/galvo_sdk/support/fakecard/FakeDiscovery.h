#pragma once

// The fake card's answers to the discovery requests: the search (F0 13) with a configurable
// address, mask, gateway, MAC, state byte and bound host, the bind (F0 FA) with a configurable
// result; address requests (F0 10) get no answer, as on a real card. Every request is recorded
// by the card itself.
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kittest {

struct DiscoveryReply {
    std::string address;  // empty: the card's own
    std::string mask = "255.255.255.0";
    std::string gateway = "127.0.1.254";
    std::array<uint8_t, 6> mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    uint8_t state = 0;  // 0 free, 1 bound; 2 and 3 the same for a protocol-5 board
    std::string boundHost = "0.0.0.0";
    uint8_t bindResult = 0;  // 0 accepts
    bool shortReply = false;  // the search reply ends inside the MAC
};

class FakeDiscovery {
public:
    explicit FakeDiscovery(std::string cardAddress) : cardAddress_(std::move(cardAddress)) {}

    void set(DiscoveryReply reply);
    DiscoveryReply settings() const;
    // True for a discovery request; reply is then the payload to send back (empty: none).
    bool answer(const std::vector<uint8_t>& payload, std::vector<uint8_t>& reply) const;

private:
    std::vector<uint8_t> searchReply() const;

    std::string cardAddress_;
    mutable std::mutex lock_;
    DiscoveryReply reply_;
};

} // namespace kittest
