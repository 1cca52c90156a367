#pragma once

#include "utils/debug/SdkError.h"
#include "utils/filesystem/Path.h"

#include <cstdint>
#include <memory>

namespace boost::iostreams {
class mapped_file_source;
}

namespace utils {

// A file mapped read-only, handing out its lines without copying them. The bytes stay valid
// until the object is closed, opened again with success, moved from or destroyed.
class ro_mmfile {
public:
    static constexpr uint64_t kWholeFile = ~uint64_t{0};

    ro_mmfile();
    ro_mmfile(const path& file, uint64_t length = kWholeFile, uint64_t offset = 0, char separator = '\n');
    ro_mmfile(ro_mmfile&& other) noexcept;
    // Keeps this object's own separator.
    ro_mmfile& operator=(ro_mmfile&& other) noexcept;
    ~ro_mmfile();

    // length bytes from offset (kWholeFile, or a range past the end: to the end). NotFound for
    // a path that names nothing, OpenFailed for an empty file, an offset at or past the end or a
    // mapping that fails (with an Error line). A failure keeps the earlier mapping.
    SdkError open(const path& file, uint64_t length = kWholeFile, uint64_t offset = 0);
    void close();
    bool isOpen() const;
    uint64_t size() const;
    const char* data() const;

    void setSeperator(char separator);
    void setReadAtBegin();
    bool isEOF() const;
    // Separator bytes, plus one when the last byte is none.
    uint64_t lineCount() const;
    // The next line without its separator (with "\n" also without a "\r" before it; a lone "\r"
    // stays in the line): NotOpen when closed, EndOfData after the last line.
    SdkError readLine(const char*& line, uint64_t& length);

private:
    std::unique_ptr<boost::iostreams::mapped_file_source> mapping_;
    const char* begin_ = nullptr;  // the first byte asked for (the mapping starts on a page)
    uint64_t size_ = 0;
    const char* position_ = nullptr;
    char separator_ = '\n';
};

} // namespace utils
