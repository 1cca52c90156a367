#include "CardFrame.h"
#include "KitFuzzTarget.h"

#include "DiscoveryReplies.h"
#include "utils/network/IPv4Helper.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

// A datagram answering the card search or the bind, as the socket delivers it (into a zeroed
// buffer of the reply's size): judged by the one reader of discovery replies. A card it yields has
// four addresses that read back as addresses and a MAC of six hex pairs.
namespace {

using transfer::kDiscoveryReplyBuffer;

void checkAddress(const std::string& text)
{
    uint32_t value = 0;
    if (!utils::IPv4Helper::strIP2HostInt(text.c_str(), value))
        std::abort();
}

void feedDiscoveryReply(const std::string& input)
{
    std::array<uint8_t, kDiscoveryReplyBuffer> bytes{};
    const int length = int(std::min(input.size(), bytes.size()));
    std::memcpy(bytes.data(), input.data(), size_t(length));
    DevPar card;
    if (transfer::readSearchReply(bytes.data(), length, "127.0.0.1", card) == transfer::SearchReplyCheck::Card) {
        for (const std::string* address : {&card.ip, &card.mask, &card.gateway, &card.bindIp})
            checkAddress(*address);
        if (card.mac.size() != 17 || card.localIp != "127.0.0.1")
            std::abort();
    }
    (void)transfer::readBindReply(bytes.data(), length);
}

// The tests' fake card answers (a card bound to 127.0.0.1 at 127.0.1.1, and its bind answers).
std::vector<std::string> discoveryReplySeeds()
{
    std::vector<uint8_t> search(28, 0);
    search[0] = 0xF0;
    search[1] = 0x13;
    const uint8_t fields[] = {127, 0, 1, 1, 255, 255, 255, 0, 127, 0, 1, 254, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::copy(std::begin(fields), std::end(fields), search.begin() + 4);
    search[23] = 1;
    const uint8_t bound[] = {127, 0, 0, 1};
    std::copy(std::begin(bound), std::end(bound), search.begin() + 24);
    std::vector<uint8_t> shortSearch(search.begin(), search.begin() + 20);
    return {kitfuzz::cardFrame(search, 0, false), kitfuzz::cardFrame(shortSearch, 0, false),
            kitfuzz::cardFrame({0xF0, 0xFA, 0x00, 0x00}, 0, false), kitfuzz::cardFrame({0xF0, 0xFA, 0x01, 0x00}, 0, false)};
}

} // namespace

KIT_FUZZ_TARGET(CardDiscoveryReply, feedDiscoveryReply, discoveryReplySeeds)
