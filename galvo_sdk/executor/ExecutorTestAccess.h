#pragma once

// The tests' door to what the library keeps private. Not part of the exported interface (it
// sits outside inc/).
#include "executor/calib/KqwCal.h"

namespace executor::_impl {

struct TestAccess {
    static bool calibPoint(KqwCal& cal, const tagLenPar& par, tagPymPointF in, tagPymPointF& out)
    {
        return cal.CalibPoint(par, in, out);
    }
    static bool scaleOnly(KqwCal& cal, tagPymPointF in, tagPymPointF& out, const tagLenPar& par)
    {
        return cal.LP2DPEX_Cal(in, out, par);
    }
    static bool withRedLight(KqwCal& cal, const tagPymPointF& in, tagPymPointF& out, const tagLenPar& par, bool red)
    {
        return cal.LP2DPEX_SFT(in, out, par, red);
    }
};

} // namespace executor::_impl
