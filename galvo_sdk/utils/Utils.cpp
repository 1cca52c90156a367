#include "utils/Utils.h"

#include "log/UtilsLog.h"
#include "utils/debug/ErrorHandle.h"
#include "utils/log/LogMgr.h"
#include "utils/string/Codec.h"
#include "utils/system/SystemDetail.h"
#include "utils/time/TaskSchedule.h"
#include "utils/time/Timer.h"

#include <boost/interprocess/shared_memory_object.hpp>

#include <optional>

namespace utils {

namespace {

namespace ipc = boost::interprocess;

// The machine-wide instance name this process holds (a shared memory object made create-only,
// so a second claim fails while it exists). Set and cleared by the start and stop only.
struct InstanceName {
    std::optional<ipc::shared_memory_object> object;
    std::string name;

    void release()
    {
        if (!name.empty())
            ipc::shared_memory_object::remove(name.c_str());
        object.reset();
        name.clear();
    }
};

InstanceName& instanceName()
{
    static InstanceName held;
    return held;
}

// A claim that replaces an earlier one frees the earlier name: nothing else could.
SdkError claimInstanceName(const std::string& name)
{
    try {
        ipc::shared_memory_object object(ipc::create_only, name.c_str(), ipc::read_write);
        if (instanceName().name != name)
            instanceName().release();
        instanceName().object.emplace(std::move(object));
        instanceName().name = name;
        return SdkError::Success;
    } catch (const ipc::interprocess_exception&) {
        return SdkError::AlreadyLoaded;
    }
}

// POSIX sockets need no library start: asked for a version, the start only says so.
void startSocketLibrary(const InitParam& param)
{
    if (param.socketMajorVersion == 0 && param.socketMinorVersion == 0)
        return;
    UTILS_LOG(Debug).write("begin initialize socket with WSAStartup.");
    UTILS_LOG(Debug).write("you can disabled it by set socketMajorVersion and socketMinorVersion to 0.");
}

} // namespace

// A log that cannot start (its folder refused or not writable) is reported by the result, but the
// rest still starts: a library without its error hub, timers and schedule would fail far from the cause.
SdkError load(InitParam param)
{
    const SdkError logged = LogMgr::load(param);
    if (const SdkError hub = ErrorHandle::load(param); hub != SdkError::Success)
        return hub;
    if (const SdkError system = SystemDetail::load(param); system != SdkError::Success)
        return system;
    if (!param.instanceName.empty()) {
        if (const SdkError claimed = claimInstanceName(param.instanceName); claimed != SdkError::Success)
            return claimed;
    }
    codec::load();
    startSocketLibrary(param);
    // No graphics library to start: the kit draws nothing.
    if (const SdkError timer = Timer::load(param); timer != SdkError::Success)
        return timer;
    const SdkError scheduled = TaskSchedule::load(param);
    return scheduled != SdkError::Success ? scheduled : logged;
}

void unload()
{
    TaskSchedule::unload();
    Timer::unload();
    codec::unload();
    instanceName().release();
    SystemDetail::unload();
    ErrorHandle::unload();
    LogMgr::unload();
}

} // namespace utils
