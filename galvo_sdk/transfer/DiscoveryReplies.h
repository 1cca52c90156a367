#pragma once

// The card's answers to the discovery requests read apart from the sockets that carry them, so
// that every reply, however malformed, is judged by one reader (the fuzz target's too).
#include "transfer/DevPar.h"

#include <cstdint>
#include <string>

namespace transfer {

// A reply as it is received: into a zeroed buffer of this many bytes (a longer datagram is a
// receive error to the socket layer).
inline constexpr int kDiscoveryReplyBuffer = 64;

enum class SearchReplyCheck : uint8_t { Card, LengthHigh, NotFramed, OtherCode, Short };
// A search reply of `length` bytes of `bytes` (a buffer of kDiscoveryReplyBuffer): Card, with
// `card` filled from it as found from localIp, for a whole search reply.
SearchReplyCheck readSearchReply(const uint8_t* bytes, int length, const std::string& localIp, DevPar& card);
// The search reply's code as a value, low byte first (for the refusal's line).
unsigned replyCode(const uint8_t* bytes);

enum class BindReplyCheck : uint8_t { Accepted, Refused, NotFramed, OtherCode };
BindReplyCheck readBindReply(const uint8_t* bytes, int length);

} // namespace transfer
