#pragma once

#include <QByteArray>

// The character sets of PDF's simple fonts: the base encodings a font
// dictionary names, and the glyph names of an encoding's differences, as
// Unicode characters (0 where a code or name stands for none known here).
enum class PdfBaseEncoding { Standard, WinAnsi, MacRoman };

// The base encoding a name gives ("WinAnsiEncoding", ...); Standard for any other.
PdfBaseEncoding pdfBaseEncoding(const QByteArray& name);

char32_t pdfEncodingUnicode(PdfBaseEncoding encoding, unsigned char code);

// "A", "uni0041", "u1F600", "space", "zero" ... as the character they name.
char32_t pdfGlyphNameUnicode(const QByteArray& name);
