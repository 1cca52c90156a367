#pragma once

#include "utils/InitParam.h"
#include "utils/UtilsFriends.h"
#include "utils/debug/EnumFlags.h"
#include "utils/debug/SdkError.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace utils {

// The answers a handler can give; bits, so that the allowed ones form one EnumFlags.
enum class ErrorResponseType : uint8_t {
    Abort = 1,   // stop the operation and return the raised code
    Ignore = 2,  // go on as if the step had succeeded
};

// The process-wide error hub: a caller asks the one handler how to go on after a failure. The
// built-in handler answers Abort whatever is allowed. Started by the library's start; callers
// hold it through instance(), which keeps it alive while they use it.
class ErrorHandle {
public:
    using Handler = std::function<ErrorResponseType(SdkError, EnumFlags<ErrorResponseType>)>;

    ErrorHandle();

    // The hub, or an empty pointer (with an Error line) when the library is not started.
    static std::shared_ptr<ErrorHandle> instance();

    // An empty handler puts the built-in one back. Not while another thread raises.
    void setErrorHandler(Handler handler);
    ErrorResponseType raiseError(SdkError code, EnumFlags<ErrorResponseType> allowed) const;
    // Calls the handler with an empty set of allowed answers and drops the answer.
    void raiseWarning(SdkError code) const;

private:
    friend struct _impl::TestAccess;
    friend SdkError utils::load(InitParam);
    friend void utils::unload();
    // Called by the library's start and stop only.
    static SdkError load(InitParam param);
    static void unload();

    Handler handler_;
};

} // namespace utils
