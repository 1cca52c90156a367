#pragma once

// What a protocol-7 card was told to do, read back from the records of its data packets: the
// strokes it marks (a jump, then the lines from there), each with the source settings in force at
// its first line (pulse period 0x0213 in 48 MHz ticks, fibre power 0x0214 as a 16-bit share) and
// the speed of each of its line pieces (length over duration), and every jump target. Written on
// its own from the card's record layouts; it shares nothing with the kit's encoders.
#include "fakecard/FakeBoardBase.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kittest {

using DevicePoint = std::array<int32_t, 2>;

struct MarkedStroke {
    std::vector<DevicePoint> points;   // the jump's target first
    std::vector<double> pieceSpeeds;   // device units per second, one a line piece of non-zero length
    uint32_t periodTicks = 0;          // 0: none sent before the stroke
    uint16_t power = 0;
};

struct CardMarks {
    std::vector<MarkedStroke> strokes;
    std::vector<DevicePoint> jumps;
};

CardMarks cardMarks(const std::vector<FakeBoardBase::Record>& records);

} // namespace kittest
