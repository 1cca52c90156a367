#pragma once

#include "param/records/GpoPar.h"

#include <vector>

namespace param {

// The outputs of a welding YAG source: the one that enables the laser and the ones that select
// the welding waveform (stored as a plain JSON array of outputs).
struct LaserParamWeldYAG {
    GpoPar laserEnable;
    std::vector<GpoPar> vWaveSelGpo;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
