#include "param/records/LaserParamUV.h"

#include "param/seri/RecordPass.h"
#include "records/LaserSourceKeys.h"

namespace param {

PARAM_RECORD_IO(LaserParamUV, _impl::pulsedSourceKeys)

} // namespace param
