#pragma once

#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// One general-purpose input of the card.
struct GpiPar {
    bool bEnable = false;
    int32_t index = -1;  // the card's input number; -1: none
    bool bLevel = false;  // active level
    uint32_t fliterTime = 10;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
