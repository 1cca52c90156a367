#pragma once

// The open state of a utils::file or utils::wfile and the operations both share.
#include "utils/filesystem/File.h"

#include <boost/locale/util.hpp>

#include <fstream>

namespace utils {

template <typename CharT>
class fileImplEx {
public:
    FileMode mode = FileMode::Read;
    uint64_t size = 0;
    std::basic_fstream<CharT> stream;

    bool readMode() const { return (static_cast<uint8_t>(mode) & 3) == 1; }
    bool textMode() const { return (static_cast<uint8_t>(mode) & 0x80) != 0; }
};

namespace _impl {

template <typename CharT>
using FileState = std::unique_ptr<fileImplEx<CharT>>;

template <typename CharT>
bool isOpen(const FileState<CharT>& state)
{
    return state && state->stream.is_open();
}

template <typename CharT>
SdkError openFile(FileState<CharT>& state, const path& name, FileMode mode)
{
    using std::ios;
    ios::openmode openMode;
    switch (mode) {
    case FileMode::Read: openMode = ios::in | ios::ate | ios::binary; break;
    case FileMode::Write: openMode = ios::out | ios::trunc | ios::binary; break;
    case FileMode::Append: openMode = ios::out | ios::app | ios::ate | ios::binary; break;
    case FileMode::ReadText: openMode = ios::in | ios::ate; break;
    case FileMode::WriteText: openMode = ios::out | ios::trunc; break;
    case FileMode::AppendText: openMode = ios::out | ios::app; break;
    default: return SdkError::InvalidArgument;
    }
    auto opened = std::make_unique<fileImplEx<CharT>>();
    opened->stream.open(name.getPathA(), openMode);
    if (opened->stream.fail() || !opened->stream.is_open())
        return SdkError::NotOpen;
    if constexpr (std::is_same_v<CharT, wchar_t>)
        opened->stream.imbue(boost::locale::util::create_utf8_codecvt(std::locale::classic(),
                                                                       boost::locale::wchar_t_facet));
    opened->mode = mode;
    if (opened->readMode()) {
        opened->size = static_cast<uint64_t>(opened->stream.tellg());
        opened->stream.seekg(0);
    } else if (mode == FileMode::Write || mode == FileMode::WriteText) {
        opened->size = 0;
    } else {
        opened->stream.seekp(0, ios::end);
        opened->size = static_cast<uint64_t>(opened->stream.tellp());
    }
    state = std::move(opened);
    return SdkError::Success;
}

template <typename CharT>
bool isEOF(const FileState<CharT>& state)
{
    return !isOpen(state) || !state->readMode() || state->stream.eof();
}

template <typename CharT>
void setReadAtBegin(FileState<CharT>& state)
{
    if (isOpen(state) && state->readMode()) {
        state->stream.clear();
        state->stream.seekg(0);
    }
}

template <typename CharT>
uint64_t lineCount(const FileState<CharT>& state, CharT separator)
{
    if (!isOpen(state) || !state->readMode() || state->size == 0)
        return 0;
    auto& stream = state->stream;
    const auto start = stream.tellg();
    const auto flags = stream.rdstate();
    uint64_t count = 0;
    for (typename std::basic_fstream<CharT>::int_type c = stream.get(); c != std::char_traits<CharT>::eof(); c = stream.get())
        if (std::char_traits<CharT>::to_char_type(c) == separator)
            ++count;
    stream.clear(flags);
    stream.seekg(start);
    return count + 1;
}

template <typename CharT>
SdkError read(FileState<CharT>& state, CharT* buffer, uint64_t& count)
{
    if (!isOpen(state))
        return SdkError::NotOpen;
    if (!state->readMode())
        return SdkError::ConversionImpossible;
    state->stream.read(buffer, static_cast<std::streamsize>(count));
    if (state->stream.fail())
        return SdkError::ReadFailed;
    count = static_cast<uint64_t>(state->stream.gcount());
    return SdkError::Success;
}

template <typename CharT>
SdkError readLine(FileState<CharT>& state, std::basic_string<CharT>& line)
{
    if (!isOpen(state))
        return SdkError::NotOpen;
    if (!state->readMode())
        return SdkError::ConversionImpossible;
    if (state->stream.eof())
        return SdkError::EndOfData;
    std::basic_string<CharT> text;
    if (!std::getline(state->stream, text, CharT('\n')))
        return SdkError::ReadFailed;
    if (state->textMode() && !text.empty() && text.back() == CharT('\r'))
        text.pop_back();
    line = std::move(text);
    return SdkError::Success;
}

template <typename CharT>
SdkError write(FileState<CharT>& state, const CharT* data, uint64_t count)
{
    if (!isOpen(state))
        return SdkError::NotOpen;
    if (state->readMode())
        return SdkError::ConversionImpossible;
    state->stream.write(data, static_cast<std::streamsize>(count));
    state->stream.flush();
    if (state->stream.fail())
        return SdkError::WriteFailed;
    state->size += count;
    return SdkError::Success;
}

} // namespace _impl
} // namespace utils
