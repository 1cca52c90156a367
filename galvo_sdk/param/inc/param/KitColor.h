#pragma once

// The colour type of the colour manager: utils' colour.
#include "utils/Color.h"

namespace param {
using KitColor = utils::Color;
using KitColorMode = utils::color_modes;
using KitColorValues = utils::color_values;
inline KitColor transparentColor() { return utils::Color::Transparent; }
} // namespace param
