#include "utils/log/Logger.h"
#include "utils/filesystem/Path.h"

#include "log/LogRepeatFilter.h"
#include "utils/log/LogConsole.h"
#include "utils/log/LogMgr.h"
#include "utils/log/LogSvc.h"
#include "utils/string/Format.h"

#include <boost/locale/encoding_utf.hpp>

#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <vector>

namespace utils {

namespace {

// The log lock, the current service and the filter of repeated lines, shared by every Logger of
// the process: a console service from library load until the library's start installs the
// configured one. Never destroyed, so that a line written while the process exits still finds
// its lock.
struct LogState {
    std::recursive_mutex lock;
    std::shared_ptr<LogSvc> service = std::make_shared<LogConsole>();
    _impl::LogRepeatFilter repeats;
};

LogState& logState()
{
    static LogState* state = new LogState;
    return *state;
}

void writeLine(LogSvc& service, LogLevel level, const char* module, const std::vector<std::string>& pieces)
{
    service.startWrite(level, module);
    for (const std::string& piece : pieces)
        service.write(piece.c_str(), piece.size());
    service.finishWrite();
}

// The lines that say how many repeats were left out, each in its one piece.
void writeLeftOut(LogSvc& service, const std::vector<_impl::LogRepeatFilter::LeftOut>& lines)
{
    for (const auto& line : lines)
        writeLine(service, line.level, line.module.c_str(), {line.text});
}

// The service that goes gets the lines that say what it left out.
void flushRepeats()
{
    std::vector<_impl::LogRepeatFilter::LeftOut> ended;
    logState().repeats.flush(ended);
    if (logState().service)
        writeLeftOut(*logState().service, ended);
}

} // namespace

Logger::Logger(LogLevel level, const char* module) : level_(level), module_(module)
{
    logState().lock.lock();
}

Logger::Logger(LogLevel level, const char* module, const char* format, ...) : Logger(level, module)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

// The whole line goes to the service at its end, once the filter of repeats has seen it.
Logger::~Logger()
{
    if (passes()) {
        std::string text;
        for (const std::string& piece : pieces_)
            text += piece;
        std::vector<_impl::LogRepeatFilter::LeftOut> ended;
        const bool admitted = logState().repeats.admit(level_, module_, text, ended);
        writeLeftOut(*service(), ended);
        if (admitted)
            writeLine(*service(), level_, module_, pieces_);
    }
    logState().lock.unlock();
}

LogSvc* Logger::service() const
{
    return logState().service.get();
}

bool Logger::passes() const
{
    return service() && level_ >= LogMgr::instance()->getLogLevel();
}

Logger& Logger::write(const char* text, uint64_t length)
{
    if (passes())
        pieces_.emplace_back(text, length);
    return *this;
}

Logger& Logger::write(const void* data, uint64_t length)
{
    if (!data || length == 0 || !passes())
        return *this;
    const std::string dump = dumpToHexString(data, length, ' ');
    return write(dump.data(), dump.size());
}

Logger& Logger::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    return *this;
}

Logger& Logger::vprintf(const char* format, va_list args)
{
    if (!passes())
        return *this;
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return *this;
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    if (std::vsnprintf(buffer.data(), buffer.size(), format, args) != length)
        return *this;
    return write(buffer.data(), static_cast<uint64_t>(length));
}

Logger& Logger::write(char value) { return printf("%c", value); }
Logger& Logger::write(const char* text) { return printf("%s", text); }
Logger& Logger::write(signed char value) { return printf("%hhd", value); }
Logger& Logger::write(unsigned char value) { return printf("%hhu", value); }
Logger& Logger::write(short value) { return printf("%hd", value); }
Logger& Logger::write(unsigned short value) { return printf("%hu", value); }
Logger& Logger::write(int value) { return printf("%d", value); }
Logger& Logger::write(unsigned int value) { return printf("%u", value); }
// long is 64 bits here: written whole.
Logger& Logger::write(long value) { return printf("%ld", value); }
Logger& Logger::write(unsigned long value) { return printf("%lu", value); }
Logger& Logger::write(long long value) { return printf("%lld", value); }
Logger& Logger::write(unsigned long long value) { return printf("%llu", value); }
Logger& Logger::write(float value) { return printf("%.8f", static_cast<double>(value)); }
Logger& Logger::write(double value) { return printf("%.16f", value); }

Logger& Logger::write(const void* pointer)
{
    return printf("0x%016" PRIXPTR, reinterpret_cast<uintptr_t>(pointer));
}

Logger& Logger::write(const std::string& text) { return printf("%s", text.c_str()); }

Logger& Logger::write(const wchar_t* text)
{
    return text ? write(std::wstring(text)) : *this;
}

Logger& Logger::write(const path& p)
{
    return passes() ? write(p.getPathW()) : *this;
}

Logger& Logger::write(const std::wstring& text)
{
    if (!passes())
        return *this;
    try {
        return write(boost::locale::conv::utf_to_utf<char>(text, boost::locale::conv::stop));
    } catch (const boost::locale::conv::conversion_error&) {
        return *this;
    }
}

Logger& Logger::write(SdkError code) { return printf("0x%08x", static_cast<unsigned>(code)); }

void Logger::setRepeatClock(std::function<int64_t()> clock)
{
    std::lock_guard guard(logState().lock);
    logState().repeats.setClock(std::move(clock));
}

SdkError Logger::setLogSerivce(std::shared_ptr<LogSvc> service)
{
    if (service) {
        if (!service->isStart()) {
            const SdkError started = service->startSvc();
            if (started != SdkError::Success)
                return started;
        }
        std::lock_guard guard(logState().lock);
        flushRepeats();
        logState().service = std::move(service);
        return SdkError::Success;
    }
    std::lock_guard guard(logState().lock);
    flushRepeats();
    if (logState().service) {
        logState().service->stopSvc();
        logState().service.reset();
    }
    return SdkError::Success;
}

} // namespace utils
