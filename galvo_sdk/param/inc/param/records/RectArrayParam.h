#pragma once

#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// A rectangular array of rows and columns; starts from the stored defaults
// ("struct RectArrayParam").
struct RectArrayParam {
    // Five switches in the low bits of one byte, stored and compared as the byte.
    union Flags {
        // Assigning the switches leaves the three high bits of the byte as they were.
        struct Detail {
            uint8_t bit0 : 1;
            uint8_t bit1 : 1;
            uint8_t bit2 : 1;
            uint8_t bit3 : 1;
            uint8_t bit4 : 1;

            Detail& operator=(const Detail& other)
            {
                bit0 = other.bit0;
                bit1 = other.bit1;
                bit2 = other.bit2;
                bit3 = other.bit3;
                bit4 = other.bit4;
                return *this;
            }
        } detail;
        uint8_t value;

        Flags() : value(0) {}
        Flags(const Flags& other) : value(other.value) {}
        Flags& operator=(const Flags& other)
        {
            value = other.value;
            return *this;
        }
    };

    Flags flags;
    uint8_t rowCount = 2;
    uint8_t colCount = 2;
    float rowDistIncrease = 10.0F;
    float colDistIncrease = 10.0F;

    RectArrayParam();

    // flags and counts equal, distances within 1e-4.
    bool operator==(const RectArrayParam& other) const;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
