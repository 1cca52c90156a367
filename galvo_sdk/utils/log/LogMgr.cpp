#include "utils/log/LogMgr.h"

#include "log/UtilsLog.h"
#include "utils/InitParam.h"
#include "utils/log/LogConsole.h"
#include "utils/log/LogTxtFile.h"
#include "utils/log/PluginInterface.h"
#include "utils/thread/SharedMutex.h"

#include <map>
#include <shared_mutex>

namespace utils {

namespace {

// The log plug-ins by the type they serve. Never destroyed, like the log lock: a service made
// by a plug-in may be dropped while the process exits.
struct PluginRegistry {
    SharedMutex lock;
    std::map<LogType, std::shared_ptr<PluginInterface>> plugins;
};

PluginRegistry& registry()
{
    static PluginRegistry* plugins = new PluginRegistry;
    return *plugins;
}

std::shared_ptr<PluginInterface> registeredPlugin(LogType type)
{
    std::shared_lock guard(registry().lock);
    const auto found = registry().plugins.find(type);
    return found == registry().plugins.end() ? nullptr : found->second;
}

// A plug-in without both functions creates nothing: a service it made could not be destroyed.
std::shared_ptr<LogSvc> createByPlugin(LogType type)
{
    const std::shared_ptr<PluginInterface> plugin = registeredPlugin(type);
    if (!plugin || !plugin->create || !plugin->destroy)
        return nullptr;
    LogSvc* service = plugin->create();
    if (!service)
        return nullptr;
    return std::shared_ptr<LogSvc>(service, [destroy = plugin->destroy](LogSvc* made) { destroy(made); });
}

std::shared_ptr<LogSvc> createBuiltIn(LogType type)
{
    switch (type) {
    case LogType::Console: return std::make_shared<LogConsole>();
    case LogType::TxtFile: return std::make_shared<LogTxtFile>();
    }
    return createByPlugin(type);
}

} // namespace

std::shared_ptr<LogMgr> LogMgr::instance()
{
    static const std::shared_ptr<LogMgr> manager = std::make_shared<LogMgr>(LogLevel::Debug);
    return manager;
}

std::shared_ptr<LogSvc> LogMgr::createService(LogType type, const std::string& config)
{
    const auto number = static_cast<unsigned char>(type);
    std::shared_ptr<LogSvc> service = createBuiltIn(type);
    if (!service) {
        UTILS_LOG(Error).printf("create log service failed, type = %hhu, not supported or memory not enough", number);
        return nullptr;
    }
    if (config.empty())
        UTILS_LOG(Warning).printf("create log service success, type = %hhu, but config is empty, failover to default config",
                                  number);
    else if (service->loadFromJson(config) != SdkError::Success)
        UTILS_LOG(Warning).printf(
            "create log service success, type = %hhu, but config failed with config: %s, failover to default config",
            number, config.c_str());
    return service;
}

SdkError LogMgr::load(InitParam param)
{
    std::shared_ptr<LogSvc> service = createService(param.logType, param.logConfig);
    if (!service) {
        UTILS_LOG(Info).write("using default console logger instead.");
        service = createService(LogType::Console, param.logConfig);
    }
    const SdkError started = Logger::setLogSerivce(std::move(service));
    // Lines meant for a log that cannot be kept (a refused folder) go nowhere, rather than to
    // whatever service was current before, such as the console of a fresh load.
    if (started != SdkError::Success)
        Logger::setLogSerivce(nullptr);
    return started;
}

void LogMgr::unload()
{
    Logger::setLogSerivce(nullptr);
}

SdkError LogMgr::enablePlugin(const std::shared_ptr<PluginInterface>& plugin)
{
    if (!plugin || plugin->kind != PluginKind::LogService)
        return SdkError::WrongType;
    if (registeredPlugin(plugin->logType))
        return SdkError::PluginAlreadyEnabled;
    UTILS_LOG(Info).printf("logger plugin: %s enabled", plugin->name ? plugin->name : "");
    std::lock_guard guard(registry().lock);
    registry().plugins.emplace(plugin->logType, plugin);
    return SdkError::Success;
}

SdkError LogMgr::disablePlugin(const std::shared_ptr<PluginInterface>& plugin)
{
    if (!plugin || plugin->kind != PluginKind::LogService)
        return SdkError::WrongType;
    if (!registeredPlugin(plugin->logType))
        return SdkError::PluginNotEnabled;
    UTILS_LOG(Debug).printf("logger plugin: %s disabled", plugin->name ? plugin->name : "");
    std::lock_guard guard(registry().lock);
    registry().plugins.erase(plugin->logType);
    return SdkError::Success;
}

void LogMgr::disableAllPlugin()
{
    UTILS_LOG(Debug).write("all logger plugin are disabled");
    std::lock_guard guard(registry().lock);
    registry().plugins.clear();
}

} // namespace utils
