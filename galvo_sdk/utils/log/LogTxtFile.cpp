#include "utils/log/LogTxtFile.h"

#include "log/PrivateLogFile.h"
#include "utils/string/JsonObject.h"
#include "utils/time/TimeDate.h"

#include <cstdio>
#include <cstring>

namespace utils {

namespace {

path defaultDirectory()
{
    return path().join(std::string("logs"));
}

} // namespace

LogTxtFile::LogTxtFile()
    : LogSvc(LogType::TxtFile, kDefaultTimeFormat, defaultLevelSigns()), directory_(defaultDirectory()),
      today_([] { return TimeDate::getTodayLocal(); })
{
    filePath_ = todaysFile();
}

LogTxtFile::LogTxtFile(const LogTxtFile& other)
    : LogSvc(other), directory_(other.directory_), filePath_(other.filePath_), realtimeWrite_(other.realtimeWrite_),
      maxFileBytes_(other.maxFileBytes_), today_(other.today_)
{
}

LogTxtFile& LogTxtFile::operator=(const LogTxtFile& other)
{
    if (this != &other) {
        stopSvc();
        LogSvc::operator=(other);
        directory_ = other.directory_;
        filePath_ = other.filePath_;
        realtimeWrite_ = other.realtimeWrite_;
        maxFileBytes_ = other.maxFileBytes_;
        today_ = other.today_;
    }
    return *this;
}

LogTxtFile::~LogTxtFile()
{
    stopSvc();
}

path LogTxtFile::todaysFile() const
{
    return directory_.join(todaysName());
}

std::string LogTxtFile::todaysName() const
{
    return today_() + ".txt";
}

SdkError LogTxtFile::openToday(PrivateLogFile& log) const
{
    return log.open(directory_.getPathA(), todaysName());
}

SdkError LogTxtFile::loadFromJson(const JsonObject& json)
{
    directory_ = path(json.load("directory", defaultDirectory().getPathA()));
    filePath_ = todaysFile();
    realtimeWrite_ = json.load("realtimeWrite", true);
    return SdkError::Success;
}

SdkError LogTxtFile::saveToJson(JsonObject& json) const
{
    const SdkError saved = json.set("directory", directory_.getPathA());
    return saved != SdkError::Success ? saved : json.set("realtimeWrite", realtimeWrite_);
}

// A start that fails leaves the service stopped, so that nothing takes it for started later.
SdkError LogTxtFile::startSvc()
{
    if (file_ && file_->isOpen())
        return SdkError::Success;
    if (PrivateLogFile::prepareFolder(directory_.getPathA()) != SdkError::Success)
        return SdkError::OpenFailed;
    auto opened = std::make_unique<PrivateLogFile>();
    const SdkError result = openToday(*opened);
    if (result == SdkError::Success)
        file_ = std::move(opened);
    return result;
}

bool LogTxtFile::isStart()
{
    return file_ != nullptr;
}

void LogTxtFile::startWrite(LogLevel level, const char* module)
{
    if (file_ && openForLine())
        writeLineStart(level, module);
}

bool LogTxtFile::openForLine()
{
    const path today = todaysFile();
    if (today == filePath_) {
        if (realtimeWrite_ && openToday(*file_) != SdkError::Success)
            return false;
    } else {
        // The local date has changed since the last line: the new day's file takes it.
        file_->close();
        if (openToday(*file_) != SdkError::Success)
            return false;
        filePath_ = today;
    }
    rotateIfFull();
    return file_->isOpen();
}

void LogTxtFile::rotateIfFull()
{
    if (file_->size() < maxFileBytes_)
        return;
    file_->close();
    const std::string name = todaysName();
    PrivateLogFile::rename(directory_.getPathA(), name, name.substr(0, name.size() - 4) + ".1.txt");
    openToday(*file_);
}

void LogTxtFile::writeLineStart(LogLevel level, const char* module)
{
    const std::string timeAndSign = lineTimeAndSign(level);
    const std::string tag = lineModule(module);
    file_->write(timeAndSign.data(), timeAndSign.size());
    file_->write(tag.data(), tag.size());
}

SdkError LogTxtFile::write(const char* text, uint64_t length)
{
    if (!file_) {
        std::fwrite(text, 1, ::strnlen(text, length), stdout);
        return SdkError::NotStarted;
    }
    return file_->write(text, length);
}

void LogTxtFile::finishWrite()
{
    if (!file_) {
        std::fputc('\n', stdout);
        return;
    }
    file_->write('\n');
    if (realtimeWrite_)
        file_->close();
}

SdkError LogTxtFile::stopSvc()
{
    if (file_) {
        file_->close();
        file_.reset();
    }
    return SdkError::Success;
}

} // namespace utils
