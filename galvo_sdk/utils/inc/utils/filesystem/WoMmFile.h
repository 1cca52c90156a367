#pragma once

#include "utils/debug/SdkError.h"
#include "utils/filesystem/Path.h"

#include <cstdint>
#include <memory>

namespace boost::iostreams {
class mapped_file_sink;
}

namespace utils {

// A file of a known size, created (or replaced) and mapped for writing blocks at offsets.
class wo_mmfile {
public:
    wo_mmfile();
    wo_mmfile(const path& file, uint64_t size);
    wo_mmfile(wo_mmfile&& other) noexcept;
    wo_mmfile& operator=(wo_mmfile&& other) noexcept;
    ~wo_mmfile();

    // Exactly size bytes, zero until written. InvalidArgument for a size of 0 (there is nothing
    // to map), OpenFailed with an Error line when the file cannot be made or mapped.
    SdkError open(const path& file, uint64_t size);
    void close();
    bool isOpen() const;
    uint64_t size() const;
    char* data() const;

    // Copies to the start, or to offset; InvalidArgument for no bytes, OutOfRange for a block
    // that does not fit, NotOpen when closed.
    SdkError write(const void* bytes, uint64_t length);
    SdkError write(const void* bytes, uint64_t length, uint64_t offset);

private:
    std::unique_ptr<boost::iostreams::mapped_file_sink> mapping_;
};

} // namespace utils
