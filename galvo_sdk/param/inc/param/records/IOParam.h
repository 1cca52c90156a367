#pragma once

#include "param/records/GpiPar.h"
#include "param/records/GpoPar.h"

namespace param {

// The card's outputs and input by their jobs.
struct IOParam {
    GpoPar markEndGpo;    // a signal at the end of marking
    GpoPar markingGpo;    // a signal while marking
    GpoPar markLightGpo;  // the marking light
    GpoPar redLightGpo;   // the red pointer
    GpoPar redFocusGpo;   // the red focus light
    GpiPar triggerMarkGpi;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
