#include "utils/time/FunctionTimeMeasure.h"

#include "utils/log/Logger.h"

namespace utils {

FunctionTimeMeasure::FunctionTimeMeasure(const char* name, const char* module, Timer::Unit unit, LogLevel level)
    : name_(name), module_(module), timer_(TimerStart::instance, unit), level_(level)
{
}

FunctionTimeMeasure::~FunctionTimeMeasure()
{
    Logger(level_, module_).write(name_).write(" finished, cost ").write(static_cast<unsigned long long>(timer_.count()))
        .write(" ms.");
}

} // namespace utils
