#pragma once

#include "executor/driver/OrvCmd.h"

#include <cstdint>
#include <memory>

// Writers of a protocol-5 record by its own byte numbers (byte 0-1 the code, byte n of the record),
// every value big-endian. A value past the record's end is dropped.
namespace executor::fixed {

inline void put(OrvCmd& cmd, unsigned at, uint32_t value, unsigned bytes)
{
    if (cmd.length() < at + bytes)
        return;
    for (unsigned i = 0; i < bytes; ++i)
        cmd.data()[at + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}

inline void byte(OrvCmd& cmd, unsigned at, uint32_t value) { put(cmd, at, value & 0xFFu, 1); }
inline void word(OrvCmd& cmd, unsigned at, uint32_t value) { put(cmd, at, value & 0xFFFFu, 2); }
inline void int24(OrvCmd& cmd, unsigned at, uint32_t value) { put(cmd, at, value & 0xFFFFFFu, 3); }
inline void dword(OrvCmd& cmd, unsigned at, uint32_t value) { put(cmd, at, value, 4); }
inline void bit(OrvCmd& cmd, unsigned at, unsigned n, bool on)
{
    if (cmd.length() > at && on)
        cmd.data()[at] = static_cast<uint8_t>(cmd.data()[at] | (1u << n));
}

inline std::unique_ptr<OrvCmd> make(uint16_t code) { return std::make_unique<OrvCmd>(code, true); }

} // namespace executor::fixed
