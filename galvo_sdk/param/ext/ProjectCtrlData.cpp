#include "param/ext/ProjectCtrlData.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& projectCtrlDataKeys(Pass& pass, Self& self)
{
    return pass.field("nProjectType", self.nProjectType)
        .field("diameter", self.diameter)
        .field("fFocus", self.fFocus);
}

} // namespace

PARAM_RECORD_IO(ProjectCtrlData, projectCtrlDataKeys)

} // namespace param
