#include "io/PdfFontEncoding.h"

#include <QHash>

namespace {

// Windows code page 1252 from 0x80 to 0x9F; the rest of WinAnsi is Latin-1.
constexpr char16_t kWinAnsiHigh[32] = {
    0x20AC, 0x2022, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x2022, 0x017D, 0x2022, 0x2022, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x2022, 0x017E, 0x0178,
};

// Mac OS Roman from 0x80; below it is ASCII.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// The names of the printable ASCII characters that are not letters.
const QHash<QByteArray, char32_t>& asciiGlyphNames()
{
    static const QHash<QByteArray, char32_t> names{
        {"space", U' '},        {"exclam", U'!'},      {"quotedbl", U'"'},     {"numbersign", U'#'},
        {"dollar", U'$'},       {"percent", U'%'},     {"ampersand", U'&'},    {"quotesingle", U'\''},
        {"parenleft", U'('},    {"parenright", U')'},  {"asterisk", U'*'},     {"plus", U'+'},
        {"comma", U','},        {"hyphen", U'-'},      {"period", U'.'},       {"slash", U'/'},
        {"zero", U'0'},         {"one", U'1'},         {"two", U'2'},          {"three", U'3'},
        {"four", U'4'},         {"five", U'5'},        {"six", U'6'},          {"seven", U'7'},
        {"eight", U'8'},        {"nine", U'9'},        {"colon", U':'},        {"semicolon", U';'},
        {"less", U'<'},         {"equal", U'='},       {"greater", U'>'},      {"question", U'?'},
        {"at", U'@'},           {"bracketleft", U'['}, {"backslash", U'\\'},   {"bracketright", U']'},
        {"asciicircum", U'^'},  {"underscore", U'_'},  {"grave", U'`'},        {"braceleft", U'{'},
        {"bar", U'|'},          {"braceright", U'}'},  {"asciitilde", U'~'},   {"quoteleft", U'\x2018'},
        {"quoteright", U'\x2019'}, {"endash", U'\x2013'}, {"emdash", U'\x2014'}, {"bullet", U'\x2022'},
    };
    return names;
}

char32_t glyphNameCode(const QByteArray& digits)
{
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    return ok && value <= 0x10FFFF ? char32_t(value) : 0;
}

} // namespace

PdfBaseEncoding pdfBaseEncoding(const QByteArray& name)
{
    if (name == "WinAnsiEncoding")
        return PdfBaseEncoding::WinAnsi;
    if (name == "MacRomanEncoding")
        return PdfBaseEncoding::MacRoman;
    return PdfBaseEncoding::Standard;
}

char32_t pdfEncodingUnicode(PdfBaseEncoding encoding, unsigned char code)
{
    if (code < 0x20)
        return 0;
    switch (encoding) {
    case PdfBaseEncoding::WinAnsi:
        return code >= 0x80 && code < 0xA0 ? kWinAnsiHigh[code - 0x80] : char32_t(code);
    case PdfBaseEncoding::MacRoman:
        return code >= 0x80 ? kMacRomanHigh[code - 0x80] : char32_t(code);
    case PdfBaseEncoding::Standard:
        // The upper half of the standard encoding holds accents and ligatures
        // under codes of its own, which text rarely uses.
        if (code == 0x27)
            return 0x2019;
        if (code == 0x60)
            return 0x2018;
        return code < 0x7F ? char32_t(code) : 0;
    }
    return 0;
}

char32_t pdfGlyphNameUnicode(const QByteArray& name)
{
    const QByteArray base = name.left(name.indexOf('.')); // "a.sc" is a form of "a"
    if (base.size() == 1 && ((base[0] >= 'A' && base[0] <= 'Z') || (base[0] >= 'a' && base[0] <= 'z')))
        return char32_t(base[0]);
    if (base.startsWith("uni") && base.size() == 7)
        return glyphNameCode(base.mid(3));
    if (base.startsWith('u') && base.size() >= 5 && base.size() <= 7)
        return glyphNameCode(base.mid(1));
    return asciiGlyphNames().value(base, 0);
}
