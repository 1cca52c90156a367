#pragma once

// The log manager's level is process-wide and every start of the library with a configuration
// may change it (the list-command library's normal start sets Info): a fixture that starts the
// library keeps it for its scope, so that a later case still sees its debug lines.
#include "utils/log/LogMgr.h"

namespace kittest {

struct KeptLogLevel {
    utils::LogLevel before = utils::LogMgr::instance()->getLogLevel();
    KeptLogLevel() = default;
    KeptLogLevel(const KeptLogLevel&) = delete;
    KeptLogLevel& operator=(const KeptLogLevel&) = delete;
    ~KeptLogLevel() { utils::LogMgr::instance()->setLogLevel(before); }
};

} // namespace kittest
