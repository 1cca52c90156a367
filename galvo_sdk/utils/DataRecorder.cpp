#include "utils/DataRecorder.h"

#include "utils/filesystem/RoMmFile.h"
#include "utils/string/Codec.h"
#include "utils/string/EncodeDetect.h"
#include "utils/string/Format.h"

#include <cmath>
#include <mutex>

namespace utils {

namespace {

constexpr size_t kTimeStampLength = 22;  // "[YYYY-MM-DD hh:mm:ss] "
constexpr size_t kTimeStampClose = 20;   // where its "] " stands

// The time of the latest record or daily check of any recorder, set at library load. Recorders
// of several threads share it: behind a lock, since a time holds memory of its own.
struct LastMark {
    std::mutex lock;
    TimeDate time;
};

LastMark& lastMark()
{
    static LastMark mark;
    return mark;
}

TimeDate lastMarkTime()
{
    std::lock_guard guard(lastMark().lock);
    return lastMark().time;
}

// Set while the library loads, not at the first record.
[[maybe_unused]] const bool lastMarkAtLoad = (lastMark(), true);

void setLastMark(const TimeDate& time)
{
    std::lock_guard guard(lastMark().lock);
    lastMark().time = time;
}

std::wstring decodeLine(const char* line, uint64_t length, bool isUtf8)
{
    std::wstring text;
    const SdkError decoded =
        isUtf8 ? codec::utf82Unicode(line, length, text) : codec::gbk2Unicode(line, length, text);
    if (decoded != SdkError::Success)
        text.clear();
    if (!text.empty() && text[0] == L'[' && text.find(L"] ") == kTimeStampClose)
        text.erase(0, kTimeStampLength);
    return text;
}

} // namespace

dataRecorder::dataRecorder() : set_(emptySet()), now_([] { return TimeDate(); }) {}

dataRecorder::~dataRecorder() = default;

dataRecorder::TextSet dataRecorder::emptySet()
{
    TextSet set(8);
    set.max_load_factor(1.0f);
    return set;
}

dataRecorder::TextSet dataRecorder::loadTexts(const path& file)
{
    TextSet texts = emptySet();
    if (!file.isFile() || file.fileSize() == 0)
        return texts;  // a missing file is created by the append open
    isUtf8_ = encodeDetect(file, ro_mmfile::kWholeFile) == CodecType::UTF8;
    ro_mmfile mapping;
    if (mapping.open(file) != SdkError::Success)
        return texts;
    texts.reserve(static_cast<size_t>(std::lround(static_cast<double>(mapping.lineCount()) / texts.max_load_factor())));
    const char* line = nullptr;
    uint64_t length = 0;
    while (mapping.readLine(line, length) == SdkError::Success)
        if (length > 0)
            texts.insert(decodeLine(line, length, isUtf8_));
    return texts;
}

SdkError dataRecorder::initialize(bool writeToFile, bool withTimeStamp, bool keepInMemory, bool clearBeforeRecord,
                                  bool clearDaily, TimeDate clearTime, path file)
{
    TextSet texts = emptySet();
    if (writeToFile) {
        texts = loadTexts(file);
        utils::file opened;
        if (opened.open(file, FileMode::AppendText) != SdkError::Success)
            return SdkError::NotOpen;
        file_ = std::move(opened);
    }
    writeToFile_ = writeToFile;
    withTimeStamp_ = withTimeStamp;
    set_ = std::move(texts);
    filePath_ = std::move(file);
    keepInMemory_ = keepInMemory;
    clearBeforeRecord_ = clearBeforeRecord;
    clearDaily_ = clearDaily;
    clearTime_ = std::move(clearTime);
    if (writeToFile && clearDaily)
        checkDailyClear(true);
    return SdkError::Success;
}

// At the start the clear time moves to today first, and a moment already passed empties the
// store only when no record or check came after it.
void dataRecorder::checkDailyClear(bool atStart)
{
    const TimeDate now = now_();
    if (atStart)
        clearTime_.setDate(now.year(), now.month(), now.day());
    else
        setLastMark(now);
    if (now <= clearTime_)
        return;
    if (!atStart || clearTime_ >= lastMarkTime())
        clearDataBase();
    if (atStart)
        setLastMark(now);
    clearTime_.setDate(now.year(), now.month(), now.day());
    clearTime_.shiftByDay(1);
}

SdkError dataRecorder::testAndRecord(const std::wstring& text)
{
    if (!writeToFile_)
        return SdkError::Success;
    if (!file_.isOpen())
        return SdkError::NotOpen;
    if (clearDaily_)
        checkDailyClear(false);
    if (clearBeforeRecord_)
        clearDataBase();
    writeLine(text);
    if (keepInMemory_)
        set_.insert(text);
    return SdkError::Success;
}

SdkError dataRecorder::testAndRecord(const std::string& text)
{
    std::wstring wide;
    codec::utf82Unicode(text.data(), text.size(), wide);
    return testAndRecord(wide);
}

// Write errors are not reported: the record is kept in memory all the same.
void dataRecorder::writeLine(const std::wstring& text)
{
    if (withTimeStamp_) {
        const TimeDate now = now_();
        const std::string stamp = format("[%04d-%02d-%02d %02d:%02d:%02d] ", now.year(), now.month(), now.day(),
                                         static_cast<int>(now.hour()), static_cast<int>(now.minute()),
                                         static_cast<int>(now.second()));
        file_.write(stamp.data(), stamp.size());
    }
    std::string bytes;
    const SdkError encoded = isUtf8_ ? codec::unicode2Utf8(text.data(), text.size(), bytes)
                                     : codec::unicode2Gbk(text.data(), text.size(), bytes);
    if (encoded != SdkError::Success)
        bytes.clear();
    file_.write(bytes.data(), bytes.size());
    file_.write('\n');
}

bool dataRecorder::isExist(const std::wstring& text) const
{
    return set_.count(text) != 0;
}

bool dataRecorder::isExist(const std::string& text) const
{
    std::wstring wide;
    codec::utf82Unicode(text.data(), text.size(), wide);
    return isExist(wide);
}

SdkError dataRecorder::clearDataBase()
{
    set_ = emptySet();
    if (!writeToFile_)
        return SdkError::Success;
    file_.close();
    return file_.open(filePath_, FileMode::WriteText);
}

} // namespace utils
