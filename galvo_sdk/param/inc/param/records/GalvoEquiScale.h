#pragma once

#include "param/seri/SeriObject.h"

#include <vector>

namespace param {

// The equal-scale correction: commanded and measured positions per axis. The lists are taken
// as stored, not checked against equiCorNum or each other.
struct GalvoEquiScale {
    bool bEquiScaleCor = false;
    int32_t equiCorNum = 9;  // correction points per axis
    std::vector<double> setValX;
    std::vector<double> actualValX;
    std::vector<double> setValY;
    std::vector<double> actualValY;
    std::vector<double> fsrX;
    std::vector<double> fsrY;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
