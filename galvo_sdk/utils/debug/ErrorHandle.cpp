#include "utils/debug/ErrorHandle.h"

#include "log/UtilsLog.h"

#include <mutex>
#include <new>

namespace utils {

namespace {

ErrorResponseType abortAlways(SdkError, EnumFlags<ErrorResponseType>)
{
    return ErrorResponseType::Abort;
}

// The single hub: set by load, emptied by unload, copied out by instance().
struct HubSlot {
    std::mutex lock;
    std::shared_ptr<ErrorHandle> hub;
};

HubSlot& hubSlot()
{
    static HubSlot slot;
    return slot;
}

} // namespace

ErrorHandle::ErrorHandle() : handler_(abortAlways) {}

std::shared_ptr<ErrorHandle> ErrorHandle::instance()
{
    std::shared_ptr<ErrorHandle> hub;
    {
        std::lock_guard guard(hubSlot().lock);
        hub = hubSlot().hub;
    }
    if (!hub)
        UTILS_LOG(Error).write("please call ErrorHandle::load first!");
    return hub;
}

void ErrorHandle::setErrorHandler(Handler handler)
{
    handler_ = handler ? std::move(handler) : Handler(abortAlways);
}

ErrorResponseType ErrorHandle::raiseError(SdkError code, EnumFlags<ErrorResponseType> allowed) const
{
    return handler_(code, allowed);
}

void ErrorHandle::raiseWarning(SdkError code) const
{
    handler_(code, EnumFlags<ErrorResponseType>());
}

SdkError ErrorHandle::load(InitParam)
{
    bool created = true;
    {
        std::lock_guard guard(hubSlot().lock);
        if (!hubSlot().hub) {
            hubSlot().hub = std::shared_ptr<ErrorHandle>(new (std::nothrow) ErrorHandle);
            created = hubSlot().hub != nullptr;
        }
    }
    // Logged outside the hub's lock: a line takes the log lock.
    if (!created) {
        UTILS_LOG(Error).write("not enough memory to initialize ErrorHandle");
        return SdkError::OutOfMemory;
    }
    UTILS_LOG(Debug).write("ErrorHandle loaded.");
    return SdkError::Success;
}

void ErrorHandle::unload()
{
    {
        std::lock_guard guard(hubSlot().lock);
        hubSlot().hub.reset();
    }
    UTILS_LOG(Debug).write("ErrorHandle unloaded.");
}

} // namespace utils
