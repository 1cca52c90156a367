#include "utils/filesystem/WoMmFile.h"

#include "log/UtilsLog.h"

#include <boost/iostreams/device/mapped_file.hpp>

#include <cstring>

namespace utils {

namespace io = boost::iostreams;

wo_mmfile::wo_mmfile() = default;

wo_mmfile::wo_mmfile(const path& file, uint64_t size)
{
    open(file, size);
}

wo_mmfile::wo_mmfile(wo_mmfile&& other) noexcept = default;
wo_mmfile& wo_mmfile::operator=(wo_mmfile&& other) noexcept = default;
wo_mmfile::~wo_mmfile() = default;

SdkError wo_mmfile::open(const path& file, uint64_t size)
{
    if (size == 0)
        return SdkError::InvalidArgument;
    std::unique_ptr<io::mapped_file_sink> mapping;
    try {
        io::mapped_file_params params(file.getPathA());
        params.flags = io::mapped_file::readwrite;
        params.length = static_cast<size_t>(size);
        params.new_file_size = static_cast<io::stream_offset>(size);
        mapping = std::make_unique<io::mapped_file_sink>(params);
    } catch (const std::exception& e) {
        UTILS_LOG(Error).write("wo_mmfile::open failed, ").write(e.what());
        return SdkError::OpenFailed;
    }
    if (!mapping->is_open()) {
        UTILS_LOG(Error).write("wo_mmfile::open failed");
        return SdkError::OpenFailed;
    }
    mapping_ = std::move(mapping);
    return SdkError::Success;
}

void wo_mmfile::close()
{
    mapping_.reset();
}

bool wo_mmfile::isOpen() const
{
    return mapping_ && mapping_->is_open();
}

uint64_t wo_mmfile::size() const
{
    return isOpen() ? mapping_->size() : 0;
}

char* wo_mmfile::data() const
{
    return isOpen() ? mapping_->data() : nullptr;
}

SdkError wo_mmfile::write(const void* bytes, uint64_t length)
{
    return write(bytes, length, 0);
}

SdkError wo_mmfile::write(const void* bytes, uint64_t length, uint64_t offset)
{
    if (!isOpen())
        return SdkError::NotOpen;
    if (!bytes)
        return SdkError::InvalidArgument;
    if (offset > size() || length > size() - offset)
        return SdkError::OutOfRange;
    std::memcpy(mapping_->data() + offset, bytes, length);
    return SdkError::Success;
}

} // namespace utils
