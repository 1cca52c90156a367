#include "param/stream/SriFile.h"

#include <cstring>

namespace param {

namespace {

constexpr uint64_t kScratchBytes = 1024;

} // namespace

SriFile::SriFile()
{
    InitFile();
}

void SriFile::InitFile()
{
    marks_ = {};
    buffer_.assign(kScratchBytes, 0);
    state_ = Good;
    data_ = nullptr;
    size_ = 0;
    pos_ = 0;
}

bool SriFile::has(uint64_t n)
{
    if (state_ != Good)
        return false;
    if (pos_ > size_ || n > size_ - pos_) {
        state_ = EndNotFound;
        return false;
    }
    return true;
}

bool SriFile::matchesAt(uint64_t at, const std::string& marker) const
{
    return at <= size_ && marker.size() <= size_ - at && std::memcmp(data_ + at, marker.data(), marker.size()) == 0;
}

bool SriFile::readFromStream(const char* data, uint64_t size)
{
    data_ = data;
    size_ = data ? size : 0;
    pos_ = 0;
    if (!has(kHeaderSize))
        return false;
    uint32_t magic = 0;
    std::memcpy(&magic, data_, sizeof magic);
    const auto version = static_cast<int8_t>(data_[4]);
    pos_ = kHeaderSize;
    if (magic != kMagic) {
        state_ = FormatError;
        return false;
    }
    marks_ = version >= 2 ? Marks{"{:*j", "}!~p", ",8^+"} : Marks{"{", "}", ","};
    return true;
}

void SriFile::SetPos(int off, bool fromStart)
{
    if (!IsOk())
        return;
    pos_ = fromStart ? kHeaderSize + static_cast<uint64_t>(static_cast<int64_t>(off)) : pos_ + static_cast<uint64_t>(static_cast<int64_t>(off));
}

uint64_t SriFile::GetPos() const
{
    return IsOk() ? pos_ - kHeaderSize : UINT64_MAX;
}

bool SriFile::ReadAndCompare(const std::string& text)
{
    if (!has(text.size()))
        return false;
    const bool same = std::memcmp(data_ + pos_, text.data(), text.size()) == 0;
    pos_ += text.size();
    return same;
}

void SriFile::ReadStart()
{
    if (!IsOk())
        return;
    // Before a header was read there are no markers: nothing can start.
    if (marks_.start.empty() || (!ReadAndCompare(marks_.start) && IsOk()))
        state_ = FormatError;
}

int SriFile::ReadSplit()
{
    if (!IsOk() || marks_.split.empty() || !has(marks_.split.size()))
        return 0;
    const uint64_t at = pos_;
    pos_ += marks_.split.size();
    if (matchesAt(at, marks_.split))
        return 1;
    if (matchesAt(at, marks_.end))
        return 2;
    state_ = SeparatorExpected;
    return 0;
}

void SriFile::ReadInt(int& out)
{
    ReadSize(&out, sizeof out);
}

void SriFile::ReadSize(void* dst, uint64_t n)
{
    if (!dst || n == 0 || !has(n))
        return;
    std::memcpy(dst, data_ + pos_, n);
    pos_ += n;
}

const char* SriFile::ReadSizeEx()
{
    static constexpr char kEmpty[4] = {0, 0, 0, 0};
    if (!IsOk())
        return kEmpty;
    int32_t count = 0;
    ReadSize(&count, sizeof count);
    if (!IsOk())
        return kEmpty;
    if (count < 0 || static_cast<uint64_t>(count) > size_ - pos_) {
        state_ = FormatError;
        return kEmpty;
    }
    if (count == 0)
        return kEmpty;
    const auto n = static_cast<uint64_t>(count);
    CheckSize(n + 2);
    std::memcpy(buffer_.data(), data_ + pos_, n);
    buffer_[n] = 0;
    buffer_[n + 1] = 0;
    pos_ += n;
    return buffer_.data();
}

const wchar_t* SriFile::ReadWString()
{
    static constexpr wchar_t kEmptyWide[1] = {0};
    const uint64_t before = pos_;
    const char* text = ReadSizeEx();
    if (!IsOk() || pos_ == before + sizeof(int32_t))
        return kEmptyWide;
    const uint64_t bytes = pos_ - before - sizeof(int32_t);
    // The units and the two zero bytes after them as one more unit: the terminator.
    const wchar_t* wide = adapter_.Win2Linux(text, bytes / 2 + 1);
    return wide ? wide : kEmptyWide;
}

void SriFile::MoveToDataEnd()
{
    if (!IsOk())
        return;
    if (marks_.start.empty()) {
        state_ = FormatError;
        return;
    }
    int depth = 0;
    while (pos_ < size_) {
        const uint64_t at = pos_;
        const char b = data_[at];
        if (b == marks_.start[0] && matchesAt(at, marks_.start)) {
            ++depth;
            pos_ = at + marks_.start.size();
        } else if (b == marks_.end[0] && matchesAt(at, marks_.end)) {
            if (depth == 0)
                return;
            --depth;
            pos_ = at + marks_.end.size();
        } else if (depth == 0 && b == marks_.split[0] && matchesAt(at, marks_.split)) {
            return;
        } else {
            pos_ = at + 1;
        }
    }
    state_ = EndNotFound;
}

void SriFile::CheckSize(uint64_t n)
{
    if (buffer_.size() < n)
        buffer_.assign(2 * n, 0);
}

void SriFile::WriteErr(const std::string& text)
{
    errorText_ += text;
    errorText_ += "::";
}

} // namespace param
