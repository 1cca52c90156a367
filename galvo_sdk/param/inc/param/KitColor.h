#pragma once

// The colour type of the colour manager: utils' colour where utils has one. Until then a
// stand-in of the same shape, which holds every model but converts only RGB and RGBA to RGBA
// (the other models give black at full opacity, as utils' grey does); it goes once utils'
// colours are in the tree.
#if __has_include("utils/Color.h")
#include "utils/Color.h"

namespace param {
using KitColor = utils::Color;
using KitColorMode = utils::color_modes;
using KitColorValues = utils::color_values;
inline KitColor transparentColor() { return utils::Color::Transparent; }
} // namespace param

#else
#include <cstdint>

namespace param {

enum class KitColorMode : uint8_t {
    GRAY = 1,
    RGB = 2,
    RGBA = 3,
    CMY = 4,
    CMYK = 5,
    HSL = 6,
    HSV = 7,
};

struct KitRgba {
    uint8_t red = 0, green = 0, blue = 0, opacity = 100;
};

union KitColorValues {
    uint8_t bytes[4];
    KitColorValues() : bytes{0, 0, 0, 0} {}
};

class KitColor {
public:
    // Transparent: white at opacity 0.
    KitColor() : mode_(KitColorMode::RGBA) { values_.bytes[0] = values_.bytes[1] = values_.bytes[2] = 255; }
    KitColor(KitColorMode mode, KitColorValues values) : mode_(mode), values_(values) {}

    KitColorMode mode() const { return mode_; }
    const KitColorValues& values() const { return values_; }
    KitRgba rgbaValue() const
    {
        const uint8_t* b = values_.bytes;
        if (mode_ == KitColorMode::RGBA)
            return {b[0], b[1], b[2], b[3]};
        if (mode_ == KitColorMode::RGB)
            return {b[0], b[1], b[2], 100};
        return {};
    }

private:
    KitColorMode mode_;
    KitColorValues values_;
};

inline KitColor transparentColor() { return KitColor(); }

} // namespace param
#endif
