#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace orv {

// What one list entry does; the numbers are the entries' kinds as the lists store them.
enum class EntryKind : uint32_t {
    Nop = 0,
    LongDelay = 1,
    QswitchDelay = 2,
    SubCall = 3,
    Jump = 4,
    Mark = 5,
    LaserOn = 6,
    IncMarkCount = 7,
    LaserPower = 8,
    FirstPulseKiller = 9,
    Standby = 10,
    LaserPulses = 11,
    LaserMode = 14,
    EnableLaser = 15,
    DisableLaser = 16,
    WriteIoPort = 18,
    WriteAnalogue = 19,
    HeadOffset = 20,
    HeadScale = 21,
    HeadAngle = 22,
    AimingOffset = 23,
    AimingScale = 24,
    CorTable = 26,
    Wobble = 27,
    MarkSpeed = 28,
    JumpSpeed = 29,
    LaserDelays = 30,
    ScannerDelays = 31,
    AxisMove = 32,
    AxisRotMark = 33,
    EndOfList = 34,
    ListJump = 36,
    ListJumpRel = 37,
    ListRepeat = 38,
    ListUntil = 39,
    IfCond = 40,
    SkyWritingPara = 41,
};

// One entry: its kind and up to 24 bytes of arguments at the offsets its kind gives them; bytes
// a kind does not use stay zero.
struct ListEntry {
    EntryKind kind = EntryKind::Nop;
    std::array<uint8_t, 24> payload{};

    template <typename T>
    ListEntry& put(size_t offset, T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(payload.data() + offset, &value, sizeof(T));
        return *this;
    }
    template <typename T>
    T get(size_t offset) const
    {
        T value{};
        std::memcpy(&value, payload.data() + offset, sizeof(T));
        return value;
    }
    static ListEntry of(EntryKind kind) { return ListEntry{kind, {}}; }
    // Two doubles, as the positions, offsets and scales travel.
    static ListEntry point(EntryKind kind, double x, double y) { return of(kind).put(0, x).put(8, y); }
};

// A main list, subroutine or character list. The host fills it while it is open; the worker
// reads the busy and open flags while the host writes them.
struct CommandList {
    uint32_t number = 0;
    std::vector<ListEntry> entries;
    int32_t inputPointer = 0;  // board-command bytes estimated for the loaded entries
    std::atomic<bool> busy = false;
    std::atomic<bool> open = false;
    std::atomic<int32_t> autoChangePos = -1;  // entry of the other main list to go on at; -1 none
};

} // namespace orv
