#include "fakecard/FakeDiscovery.h"

#include <arpa/inet.h>

namespace kittest {
namespace {

void appendAddress(std::vector<uint8_t>& out, const std::string& text)
{
    in_addr addr{};
    inet_pton(AF_INET, text.c_str(), &addr);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&addr.s_addr);
    out.insert(out.end(), bytes, bytes + 4);
}

} // namespace

void FakeDiscovery::set(DiscoveryReply reply)
{
    std::lock_guard guard(lock_);
    reply_ = std::move(reply);
}

DiscoveryReply FakeDiscovery::settings() const
{
    std::lock_guard guard(lock_);
    return reply_;
}

std::vector<uint8_t> FakeDiscovery::searchReply() const
{
    const DiscoveryReply r = settings();
    std::vector<uint8_t> payload{0xF0, 0x13, 0, 0};
    appendAddress(payload, r.address.empty() ? cardAddress_ : r.address);
    appendAddress(payload, r.mask);
    appendAddress(payload, r.gateway);
    payload.insert(payload.end(), r.mac.begin(), r.mac.end());
    payload.push_back(0);
    payload.push_back(r.state);
    appendAddress(payload, r.boundHost);
    if (r.shortReply)
        payload.resize(18);
    return payload;
}

bool FakeDiscovery::answer(const std::vector<uint8_t>& payload, std::vector<uint8_t>& reply) const
{
    if (payload.size() < 2 || payload[0] != 0xF0)
        return false;
    switch (payload[1]) {
    case 0x13: reply = searchReply(); return true;
    case 0xFA: reply = {0xF0, 0xFA, settings().bindResult, 0}; return true;
    case 0x10: reply.clear(); return true;
    default: return false;
    }
}

} // namespace kittest
