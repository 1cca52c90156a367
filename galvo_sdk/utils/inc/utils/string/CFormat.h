#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// The bounded C-style text functions of the kit. Formatting refuses the write-back conversion %n
// (result -1). Scanning takes, after the buffer of every %s, %c and %[ conversion, the buffer's
// size in characters as an unsigned int; the conversion is limited to it, and a field that does
// not fit (with its terminator) leaves the buffer empty and ends the scan there.
namespace utils {

int fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vfprintf(FILE* stream, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// Fields assigned, or -1 when the input ends before the first conversion.
int sscanf(const char* input, const char* format, ...);
int vsscanf(const char* input, const char* format, va_list args);
int swscanf(const wchar_t* input, const wchar_t* format, ...);
int vswscanf(const wchar_t* input, const wchar_t* format, va_list args);

// The length the formatted text would have, without the terminator; -1 on a format error.
int scprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int vscprintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
int scwprintf(const wchar_t* format, ...);
int vscwprintf(const wchar_t* format, va_list args);

// Into a buffer of size characters: the characters written, or -1 (and an empty buffer) when
// the text does not fit or the format is refused.
int sprintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int vsprintf(char* buffer, size_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
int vswprintf(wchar_t* buffer, size_t size, const wchar_t* format, va_list args);
int swprintf(wchar_t* buffer, size_t size, const wchar_t* format, ...);

// -1, 0 or 1, comparing characters as unsigned values.
int strcmp(const char* a, const char* b);
int wcscmp(const wchar_t* a, const wchar_t* b);
// At most n characters, exactly or ignoring case.
int strncmp(const char* a, const char* b, size_t n, bool caseSensitive);
int wcsncmp(const wchar_t* a, const wchar_t* b, size_t n, bool caseSensitive);

// Copies at most maxCount characters of src and terminates dst; a copy that does not fit into
// dstSize characters with its terminator leaves dst empty. Returns dst.
char* strncpy(char* dst, size_t dstSize, const char* src, size_t maxCount);
wchar_t* wcsncpy(wchar_t* dst, size_t dstSize, const wchar_t* src, size_t maxCount);

} // namespace utils
