#pragma once

#include "param/ext/ExtParam.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// A run's offset and rotation of its points (mm and degrees): the offset is added first, then
// the point turns counter-clockwise about the centre when |fRa| is at least 0.0001. The only
// extension record the drivers act on (from the run's mrPara slot).
struct MRPara : ExtParam {
    double fDx = 0.0;
    double fDy = 0.0;
    double fRa = 0.0;
    double fCx = 0.0;
    double fCy = 0.0;

    MRPara* clone() const override { return new MRPara(*this); }
    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;
};

} // namespace param
