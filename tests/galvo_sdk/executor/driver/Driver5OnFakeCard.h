#pragma once

// A protocol-5 board driver on a fake card of its own; sleeps are recorded, not waited.
#include "executor/driver/DriverOnFakeCard.h"
#include "executor/driver/Executor5.h"

namespace kittest {

// Protocol 5: bare over USB and TCP, framed (not enlarged) over UDP.
struct Protocol5 {
    using Driver = executor::Executor5;
    using Board = FakeBoard5;
    static constexpr BOARD_PROTOCOL kProtocol = BOARD_PROTOCOL_5;
    static constexpr bool kEnlarge = false;
    // Its cases leave the card silent and wait the read out.
    static constexpr uint32_t kUdpTimeoutMs = 100;
    static Board& boardOf(FakeCard& card) { return card.board5(); }
};

struct Driver5OnFakeCard : OnFakeCard<Protocol5> {
    using OnFakeCard::OnFakeCard;
};

// A big-endian value of a protocol-5 record by its own byte numbers.
inline uint32_t at5(const std::vector<uint8_t>& bytes, size_t first, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | bytes.at(first + i);
    return value;
}

inline std::vector<uint16_t> codesOf(const std::vector<FakeBoard5::Record>& records)
{
    std::vector<uint16_t> codes;
    for (const auto& r : records)
        codes.push_back(r.code);
    return codes;
}

} // namespace kittest
