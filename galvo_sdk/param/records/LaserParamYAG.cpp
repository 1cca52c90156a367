#include "param/records/LaserParamYAG.h"

#include "param/seri/RecordPass.h"
#include "records/LaserSourceKeys.h"

namespace param {

PARAM_RECORD_IO(LaserParamYAG, _impl::pulsedSourceKeys)

} // namespace param
