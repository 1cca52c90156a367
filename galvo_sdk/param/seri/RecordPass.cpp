#include "param/seri/RecordPass.h"

#include "utils/debug/ErrorHandle.h"

namespace param {

bool abortsOn(SdkError code)
{
    using utils::ErrorResponseType;
    // Without a started hub (it logs that) a record stops as the built-in handler would.
    const auto hub = utils::ErrorHandle::instance();
    return !hub || hub->raiseError(code, ErrorResponseType::Abort | ErrorResponseType::Ignore) == ErrorResponseType::Abort;
}

} // namespace param
