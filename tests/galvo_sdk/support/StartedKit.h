#pragma once

// The utilities library started for one test the way a client of the kit starts it, with a
// capturing log service: a log plug-in for kCaptureLogType makes copies of `log` (which share
// its lines), utils::load starts with that type, and the destructor stops the library
// (utils::unload) and removes the plug-in. Other start parameters (an instance name, a
// configuration text) come in `param`; its logType is replaced.
#include "support/CapturingLogSvc.h"
#include "support/KeptLogLevel.h"
#include "utils/Utils.h"
#include "utils/log/LogMgr.h"
#include "utils/log/PluginInterface.h"

#include <memory>

namespace kittest {

inline constexpr auto kCaptureLogType = static_cast<utils::LogType>(200);

class StartedKit {
public:
    explicit StartedKit(utils::InitParam param = {})
    {
        plugin_->logType = kCaptureLogType;
        plugin_->name = "capture";
        plugin_->create = [shared = log]() -> utils::LogSvc* { return new CapturingLogSvc(*shared); };
        plugin_->destroy = [](utils::LogSvc* made) { delete made; };
        utils::LogMgr::instance()->enablePlugin(plugin_);
        param.logType = kCaptureLogType;
        started = utils::load(std::move(param));
    }
    ~StartedKit()
    {
        utils::unload();
        utils::LogMgr::instance()->disablePlugin(plugin_);
    }
    StartedKit(const StartedKit&) = delete;
    StartedKit& operator=(const StartedKit&) = delete;

    CapturingLogSvc* operator->() const { return log.get(); }

    std::shared_ptr<CapturingLogSvc> log = std::make_shared<CapturingLogSvc>();
    SdkError started = SdkError::Unspecified;  // what utils::load answered

private:
    KeptLogLevel level_;  // first made, last put back
    std::shared_ptr<utils::PluginInterface> plugin_ = std::make_shared<utils::PluginInterface>();
};

} // namespace kittest
