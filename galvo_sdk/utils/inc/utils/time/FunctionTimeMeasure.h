#pragma once

#include "utils/log/LogLevel.h"
#include "utils/time/Timer.h"

namespace utils {

// Logs how long its scope took: "NAME finished, cost N ms." at the level and with the module
// tag (the text says ms. for both units). The texts are kept as pointers: callers pass literals.
class FunctionTimeMeasure {
public:
    FunctionTimeMeasure(const char* name, const char* module, Timer::Unit unit = Timer::Unit::Millisecond,
                        LogLevel level = LogLevel::Debug);
    FunctionTimeMeasure(const FunctionTimeMeasure&) = default;
    FunctionTimeMeasure& operator=(const FunctionTimeMeasure&) = default;
    ~FunctionTimeMeasure();

private:
    const char* name_;
    const char* module_;
    Timer timer_;
    LogLevel level_;
};

} // namespace utils
