#include "DiscoveryReplies.h"

#include "transfer/TransferPackage.h"

#include <cstdio>

namespace transfer {

namespace {

// The search reply's fields end at byte 34; the pad and checksum follow.
constexpr int kSearchReplyMin = 36;
constexpr uint8_t kRequestMark = 0xF0;
constexpr uint8_t kSearchCode = 0x13;
constexpr uint8_t kBindCode = 0xFA;

std::string addressText(const uint8_t* bytes)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

std::string macText(const uint8_t* bytes)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    return text;
}

bool isFramed(const uint8_t* bytes, int length)
{
    TransferPackage packet;
    packet.setData(bytes, static_cast<uint16_t>(length));
    return packet.isPackageOK();
}

bool startsWith(const uint8_t* bytes, int length, uint8_t code)
{
    return length > 7 && bytes[6] == kRequestMark && bytes[7] == code;
}

} // namespace

SearchReplyCheck readSearchReply(const uint8_t* bytes, int length, const std::string& localIp, DevPar& card)
{
    if (length < 3 || bytes[2] != 0)
        return SearchReplyCheck::LengthHigh;
    if (!isFramed(bytes, length))
        return SearchReplyCheck::NotFramed;
    if (!startsWith(bytes, length, kSearchCode))
        return SearchReplyCheck::OtherCode;
    // A reply that ends before its last field would be read with another reply's bytes.
    if (length < kSearchReplyMin)
        return SearchReplyCheck::Short;
    const uint8_t state = bytes[29];
    card = DevPar();
    card.commType = CommType_UDP;
    card.ip = addressText(bytes + 10);
    card.mask = addressText(bytes + 14);
    card.gateway = addressText(bytes + 18);
    card.mac = macText(bytes + 22);
    card.bound = state == 1 || state == 3;
    card.protocol = state <= 1 ? BOARD_PROTOCOL_7 : BOARD_PROTOCOL_5;
    card.bindIp = addressText(bytes + 30);
    card.localIp = localIp;
    card.reserved = 0;
    return SearchReplyCheck::Card;
}

unsigned replyCode(const uint8_t* bytes)
{
    return unsigned(bytes[6] | bytes[7] << 8);
}

BindReplyCheck readBindReply(const uint8_t* bytes, int length)
{
    if (!isFramed(bytes, length))
        return BindReplyCheck::NotFramed;
    if (!startsWith(bytes, length, kBindCode))
        return BindReplyCheck::OtherCode;
    return length > 8 && bytes[8] == 0 ? BindReplyCheck::Accepted : BindReplyCheck::Refused;
}

} // namespace transfer
