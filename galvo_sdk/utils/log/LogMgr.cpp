#include "utils/log/LogMgr.h"

namespace utils {

std::shared_ptr<LogMgr> LogMgr::instance()
{
    static const std::shared_ptr<LogMgr> manager = std::make_shared<LogMgr>(LogLevel::Debug);
    return manager;
}

} // namespace utils
