#pragma once

#include "param/stream/WcharAdapter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace param {

// Reads a serialised object stream: a 256-byte header (magic 0xD097ADF2, then a signed version
// byte), then objects of named properties between markers ("{:*j", "}!~p" and ",8^+" from
// version 2, else "{", "}" and ","). Failures stay in the stream: the state is sticky and every
// read does nothing once it is bad. A read that would pass the end of the data reads nothing
// and sets EndNotFound (a count larger than what is left: FormatError). The data is the
// caller's and must outlive the reading; a copy of the reader has its own buffers.
class SriFile {
public:
    enum State : int {
        Good = 0,
        FormatError = 2,       // bad magic, start marker missing, a count out of range
        SeparatorExpected = 4,
        EndNotFound = 5,       // the data ends before the value or marker
    };
    static constexpr uint64_t kHeaderSize = 256;
    static constexpr uint32_t kMagic = 0xD097ADF2;

    SriFile();

    // Takes the data (not copied) and reads its header: false and FormatError for another magic,
    // EndNotFound for data shorter than the header.
    bool readFromStream(const char* data, uint64_t size);
    uint64_t Size() const { return size_; }
    void SetPos(int off, bool fromStart);
    // The position after the header, or UINT64_MAX when in error.
    uint64_t GetPos() const;
    void RCurSeek(int64_t off) { pos_ += static_cast<uint64_t>(off); }
    bool IsOk() const { return state_ == Good; }
    int state() const { return state_; }
    const std::string& GetError() const { return errorText_; }

    void ReadStart();
    // 1 after a split marker, 2 after an end marker, 0 otherwise (SeparatorExpected).
    int ReadSplit();
    void ReadInt(int& out);
    void ReadSize(void* dst, uint64_t n);
    // A counted entry (32-bit byte count, then the bytes), zero-terminated in the scratch
    // buffer, valid until the next counted read; an empty text when in error.
    const char* ReadSizeEx();
    const char* ReadString() { return ReadSizeEx(); }
    // The counted entry's 2-byte units widened to wchar_t, zero-terminated.
    const wchar_t* ReadWString();
    // Skips an unknown property's value up to the split or end marker that ends it.
    void MoveToDataEnd();
    void CheckSize(uint64_t n);
    void WriteErr(const std::string& text);

private:
    struct Marks {
        std::string start, end, split;
    };

    void InitFile();
    // Whether n more bytes lie inside the data; EndNotFound (once good) when not.
    bool has(uint64_t n);
    bool matchesAt(uint64_t at, const std::string& marker) const;
    bool ReadAndCompare(const std::string& text);

    std::string errorText_;
    Marks marks_;
    WcharAdapter adapter_;
    int state_ = Good;
    std::vector<char> buffer_;
    const char* data_ = nullptr;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
};

} // namespace param
