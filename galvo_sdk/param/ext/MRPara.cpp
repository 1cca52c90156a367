#include "param/ext/MRPara.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& mrParaKeys(Pass& pass, Self& self)
{
    return pass.field("fDx", self.fDx)
        .field("fDy", self.fDy)
        .field("fRa", self.fRa)
        .field("fCx", self.fCx)
        .field("fCy", self.fCy);
}

} // namespace

PARAM_RECORD_IO(MRPara, mrParaKeys)

} // namespace param
