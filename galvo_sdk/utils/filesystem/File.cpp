#include "utils/filesystem/File.h"

#include "filesystem/FileImpl.h"

namespace utils {

file::file() = default;

file::file(const path& name, FileMode mode, char separator) : separator_(separator)
{
    open(name, mode);
}

file::file(file&& other) noexcept = default;
file& file::operator=(file&& other) noexcept = default;
file::~file() = default;

SdkError file::open(const path& name, FileMode mode)
{
    return _impl::openFile(impl_, name, mode);
}

void file::close()
{
    impl_.reset();
}

bool file::isOpen() const
{
    return _impl::isOpen(impl_);
}

void file::setSeperator(char separator)
{
    if (!isOpen())
        separator_ = separator;
}

void file::seek(int64_t offset, FilePosition from)
{
    if (!isOpen())
        return;
    const std::ios::seekdir dir = from == FilePosition::Current ? std::ios::cur
                                  : from == FilePosition::End   ? std::ios::end
                                                                : std::ios::beg;
    impl_->stream.clear();
    if (impl_->readMode())
        impl_->stream.seekg(offset, dir);
    else
        impl_->stream.seekp(offset, dir);
}

uint64_t file::tell() const
{
    if (!isOpen())
        return ~uint64_t{0};
    return static_cast<uint64_t>(impl_->readMode() ? impl_->stream.tellg() : impl_->stream.tellp());
}

void file::setReadAtBegin()
{
    _impl::setReadAtBegin(impl_);
}

bool file::isEOF() const
{
    return _impl::isEOF(impl_);
}

uint64_t file::size() const
{
    return isOpen() ? impl_->size : 0;
}

uint64_t file::lineCount() const
{
    return _impl::lineCount(impl_, separator_);
}

SdkError file::read(char* buffer, uint64_t& count)
{
    return _impl::read(impl_, buffer, count);
}

SdkError file::readLine(std::string& line)
{
    return _impl::readLine(impl_, line);
}

SdkError file::write(const char* data, uint64_t count)
{
    return _impl::write(impl_, data, count);
}

SdkError file::write(char c)
{
    return write(&c, 1);
}

wfile::wfile() = default;

wfile::wfile(const path& name, FileMode mode, wchar_t separator) : separator_(separator)
{
    open(name, mode);
}

wfile::wfile(wfile&& other) noexcept = default;
wfile& wfile::operator=(wfile&& other) noexcept = default;
wfile::~wfile() = default;

SdkError wfile::open(const path& name, FileMode mode)
{
    return _impl::openFile(impl_, name, mode);
}

void wfile::close()
{
    impl_.reset();
}

bool wfile::isOpen() const
{
    return _impl::isOpen(impl_);
}

void wfile::setSeperator(wchar_t separator)
{
    if (!isOpen())
        separator_ = separator;
}

void wfile::setReadAtBegin()
{
    _impl::setReadAtBegin(impl_);
}

bool wfile::isEOF() const
{
    return _impl::isEOF(impl_);
}

uint64_t wfile::size() const
{
    return isOpen() ? impl_->size : 0;
}

uint64_t wfile::lineCount() const
{
    return _impl::lineCount(impl_, separator_);
}

SdkError wfile::read(wchar_t* buffer, uint64_t& count)
{
    return _impl::read(impl_, buffer, count);
}

SdkError wfile::readLine(std::wstring& line)
{
    return _impl::readLine(impl_, line);
}

SdkError wfile::write(const wchar_t* data, uint64_t count)
{
    return _impl::write(impl_, data, count);
}

SdkError wfile::write(wchar_t c)
{
    return write(&c, 1);
}

} // namespace utils
