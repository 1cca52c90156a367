#pragma once

// Character classes shared by the PDF parser and the stream decoders.

// Blank, tab, line feed, vertical tab, form feed, carriage return (the C
// locale's white space; bytes of 128 and above are none).
inline bool isPdfWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value of a hexadecimal digit, -1 for any other character.
inline int pdfHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
