#pragma once

#include "utils/UtilsFriends.h"
#include "utils/debug/SdkError.h"
#include "utils/log/LogLevel.h"
#include "utils/log/LogType.h"

#include <atomic>
#include <memory>
#include <string>

namespace utils {

class LogSvc;
struct PluginInterface;

// The process-wide level of the kit's log lines, the kinds of log service and the registry of
// log plug-ins. The single manager lives from library load to unload and starts at Debug, so
// every line passes until the configuration raises it. The library's start installs the service
// its parameters ask for; until then lines go to a console service.
class LogMgr {
public:
    LogMgr() = default;  // Info: the class's own default
    explicit LogMgr(LogLevel level) : level_(level) {}
    LogMgr(const LogMgr& other) : level_(other.getLogLevel()) {}
    LogMgr& operator=(const LogMgr& other)
    {
        setLogLevel(other.getLogLevel());
        return *this;
    }

    // Never empty.
    static std::shared_ptr<LogMgr> instance();

    void setLogLevel(LogLevel level) { level_.store(level, std::memory_order_relaxed); }
    LogLevel getLogLevel() const { return level_.load(std::memory_order_relaxed); }

    // WrongType (0x260001) for a plug-in that is no log service, PluginAlreadyEnabled
    // (0x240007) when its type has one already. The current service is not touched: the
    // registry decides what later starts create.
    SdkError enablePlugin(const std::shared_ptr<PluginInterface>& plugin);
    // WrongType, or PluginNotEnabled (0x230006) when its type has none.
    SdkError disablePlugin(const std::shared_ptr<PluginInterface>& plugin);
    void disableAllPlugin();

private:
    friend struct _impl::TestAccess;
    friend SdkError utils::load(InitParam);
    friend void utils::unload();

    // Creates the service of the parameters (a console one when the type has none) and makes
    // it current; when it cannot start, no service is current until the next load.
    static SdkError load(InitParam param);
    // Stops and drops the current service: lines go nowhere until the next load.
    static void unload();
    // Types 1 and 2 are built in, others come from the registry; configured from the text when
    // it is not empty. Empty when the type is not served.
    static std::shared_ptr<LogSvc> createService(LogType type, const std::string& config);

    std::atomic<LogLevel> level_{LogLevel::Info};
};

} // namespace utils
