#pragma once

#include "utils/debug/SdkError.h"
#include "utils/filesystem/Path.h"

#include <cstdint>
#include <memory>
#include <string>

namespace utils {

// The low two bits give the direction, 0x80 the text form. On Linux the text form writes "\n"
// as it is; reading a line in it drops the "\r" of a CR LF end.
enum class FileMode : uint8_t {
    Read = 1,
    Write = 2,     // truncates
    Append = 3,
    ReadText = 0x81,
    WriteText = 0x82,
    AppendText = 0x83,
};

// Begin (or any other value) is the start of the file.
enum class FilePosition : uint8_t {
    Begin = 0,
    Current = 1,
    End = 2,
};

template <typename CharT>
class fileImplEx;

// A file stream that answers with SdkError: NotOpen (0x230004) when nothing is open,
// ConversionImpossible (0x260000) for reading a file open for writing or the other way round,
// ReadFailed (0x220004) for a short or failed read, WriteFailed (0x220003), EndOfData (0x280001)
// for readLine at the end. Nothing throws, nothing logs.
class file {
public:
    file();
    file(const path& name, FileMode mode, char separator = '\n');
    file(file&& other) noexcept;
    file& operator=(file&& other) noexcept;
    ~file();

    // InvalidArgument for a mode outside the table; a failure keeps the file open before.
    SdkError open(const path& name, FileMode mode);
    void close();
    bool isOpen() const;
    // Only while nothing is open; it splits lineCount, while readLine splits at "\n".
    void setSeperator(char separator);
    void seek(int64_t offset, FilePosition from);
    // All ones when not open.
    uint64_t tell() const;
    void setReadAtBegin();
    bool isEOF() const;
    // The length at opening (0 for Write), grown by every write.
    uint64_t size() const;
    // Separators from the read position to the end, plus one; 0 for an empty file.
    uint64_t lineCount() const;
    SdkError read(char* buffer, uint64_t& count);
    SdkError readLine(std::string& line);
    SdkError write(const char* data, uint64_t count);
    SdkError write(char c);

private:
    std::unique_ptr<fileImplEx<char>> impl_;
    char separator_ = '\n';
};

// The same over wide text, kept as UTF-8 in the file; its size counts wide characters written.
class wfile {
public:
    wfile();
    wfile(const path& name, FileMode mode, wchar_t separator = L'\n');
    wfile(wfile&& other) noexcept;
    wfile& operator=(wfile&& other) noexcept;
    ~wfile();

    SdkError open(const path& name, FileMode mode);
    void close();
    bool isOpen() const;
    void setSeperator(wchar_t separator);
    void setReadAtBegin();
    bool isEOF() const;
    uint64_t size() const;
    uint64_t lineCount() const;
    SdkError read(wchar_t* buffer, uint64_t& count);
    SdkError readLine(std::wstring& line);
    SdkError write(const wchar_t* data, uint64_t count);
    SdkError write(wchar_t c);

private:
    std::unique_ptr<fileImplEx<wchar_t>> impl_;
    wchar_t separator_ = L'\n';
};

} // namespace utils
