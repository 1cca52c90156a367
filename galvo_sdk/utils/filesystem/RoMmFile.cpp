#include "utils/filesystem/RoMmFile.h"

#include "log/UtilsLog.h"

#include <boost/iostreams/device/mapped_file.hpp>

#include <algorithm>

namespace utils {

namespace io = boost::iostreams;

ro_mmfile::ro_mmfile() = default;

ro_mmfile::ro_mmfile(const path& file, uint64_t length, uint64_t offset, char separator) : separator_(separator)
{
    open(file, length, offset);
}

ro_mmfile::ro_mmfile(ro_mmfile&& other) noexcept
    : mapping_(std::move(other.mapping_)), begin_(other.begin_), size_(other.size_), position_(other.position_),
      separator_(other.separator_)
{
    other.close();
}

ro_mmfile& ro_mmfile::operator=(ro_mmfile&& other) noexcept
{
    if (this != &other) {
        mapping_ = std::move(other.mapping_);
        begin_ = other.begin_;
        size_ = other.size_;
        position_ = other.position_;
        other.close();
    }
    return *this;
}

ro_mmfile::~ro_mmfile() = default;

SdkError ro_mmfile::open(const path& file, uint64_t length, uint64_t offset)
{
    if (!file.isExist())
        return SdkError::NotFound;
    const uint64_t fileSize = file.fileSize();
    if (fileSize == 0 || offset >= fileSize)
        return SdkError::OpenFailed;
    // Cut at the end; the mapping itself starts on a boundary of the system's granularity.
    const uint64_t wanted = std::min(length, fileSize - offset);
    const uint64_t lead = offset % static_cast<uint64_t>(io::mapped_file_source::alignment());
    std::unique_ptr<io::mapped_file_source> mapping;
    try {
        mapping = std::make_unique<io::mapped_file_source>(file.getPathA(), static_cast<size_t>(wanted + lead),
                                                          static_cast<io::stream_offset>(offset - lead));
    } catch (const std::exception& e) {
        UTILS_LOG(Error).write("ro_mmfile::open failed, ").write(e.what());
        return SdkError::OpenFailed;
    }
    if (!mapping->is_open()) {
        UTILS_LOG(Error).write("ro_mmfile::open failed");
        return SdkError::OpenFailed;
    }
    mapping_ = std::move(mapping);
    begin_ = mapping_->data() + lead;
    size_ = wanted;
    position_ = begin_;
    return SdkError::Success;
}

void ro_mmfile::close()
{
    mapping_.reset();
    begin_ = nullptr;
    size_ = 0;
    position_ = nullptr;
}

bool ro_mmfile::isOpen() const
{
    return mapping_ && mapping_->is_open();
}

uint64_t ro_mmfile::size() const
{
    return isOpen() ? size_ : 0;
}

const char* ro_mmfile::data() const
{
    return isOpen() ? begin_ : nullptr;
}

void ro_mmfile::setSeperator(char separator)
{
    separator_ = separator;
}

void ro_mmfile::setReadAtBegin()
{
    position_ = isOpen() ? begin_ : nullptr;
}

bool ro_mmfile::isEOF() const
{
    return isOpen() && position_ >= begin_ + size_;
}

uint64_t ro_mmfile::lineCount() const
{
    if (!isOpen())
        return 0;
    const char* end = begin_ + size_;
    const auto separators = static_cast<uint64_t>(std::count(begin_, end, separator_));
    return separators + (end[-1] != separator_ ? 1 : 0);
}

SdkError ro_mmfile::readLine(const char*& line, uint64_t& length)
{
    if (!isOpen())
        return SdkError::NotOpen;
    const char* end = begin_ + size_;
    if (position_ >= end)
        return SdkError::EndOfData;
    const char* start = position_;
    uint64_t count = 0;
    while (position_ < end) {
        const char c = *position_;
        if (c == separator_) {
            ++position_;
            break;
        }
        if (separator_ == '\n' && c == '\r' && position_ + 1 < end && position_[1] == '\n') {
            position_ += 2;
            break;
        }
        ++count;
        ++position_;
    }
    line = start;
    length = count;
    return SdkError::Success;
}

} // namespace utils
