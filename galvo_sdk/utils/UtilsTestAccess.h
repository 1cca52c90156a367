#pragma once

// The tests' door to what the library keeps private: the installers that only the library's
// start and stop call. Not part of the exported interface (it sits outside inc/).
#include "utils/debug/ErrorHandle.h"
#include "utils/log/LogSvc.h"
#include "utils/log/Logger.h"

#include <memory>

namespace utils::_impl {

struct TestAccess {
    static SdkError setLogService(std::shared_ptr<LogSvc> service) { return Logger::setLogSerivce(std::move(service)); }

    static SdkError loadErrorHandle() { return ErrorHandle::load(InitParam()); }
    static void unloadErrorHandle() { ErrorHandle::unload(); }
};

} // namespace utils::_impl
