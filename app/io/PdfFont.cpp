#include "io/PdfFont.h"

#include "io/PdfObjectTable.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_FONT_FORMATS_H

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Codes of a CMap range beyond this many are not taken from a hostile map.
constexpr uint kMaxRangeCodes = 0x10000;

QString fontTr(const char* text)
{
    return QCoreApplication::translate("PDF_Import", text);
}

const PDFObject_Name* nameEntry(const PdfObjectTable& objects, const PDFObject_Dictionary* dict, const QByteArray& key)
{
    return static_cast<const PDFObject_Name*>(objects.getDictEntry(dict, key, PDFObject::Name));
}

const PDFObject_Array* arrayEntry(const PdfObjectTable& objects, const PDFObject_Dictionary* dict, const QByteArray& key)
{
    return static_cast<const PDFObject_Array*>(objects.getDictEntry(dict, key, PDFObject::Array));
}

const PDFObject_Dictionary* dictEntry(const PdfObjectTable& objects, const PDFObject_Dictionary* dict,
                                      const QByteArray& key)
{
    return static_cast<const PDFObject_Dictionary*>(objects.getDictEntry(dict, key, PDFObject::Dictionary));
}

const PDFObject_Stream* streamEntry(const PdfObjectTable& objects, const PDFObject_Dictionary* dict,
                                    const QByteArray& key)
{
    return static_cast<const PDFObject_Stream*>(objects.getDictEntry(dict, key, PDFObject::Stream));
}

bool numberItem(const PdfObjectTable& objects, const std::unique_ptr<PDFObject>& item, float& value)
{
    return pdfNumberValue(objects.resolve(item.get()), value);
}

// A code or CID a file gives as a number: whole, and within 0 to 0xFFFF.
uint codeNumber(float value)
{
    return std::isfinite(value) ? uint(std::clamp(value, 0.0f, 65535.0f)) : 0;
}

// The UTF-16BE text of a CMap's destination string.
QString utf16Text(const QByteArray& bytes)
{
    QString out;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.append(QChar(char16_t(uchar(bytes[i]) << 8 | uchar(bytes[i + 1]))));
    return out;
}

uint bigEndianCode(const QByteArray& bytes)
{
    uint code = 0;
    for (const char c : bytes.left(4))
        code = code << 8 | uchar(c);
    return code;
}

// The tokens of a CMap: "<hex>" as the bytes they give (kept with a leading
// '<'), "[" and "]", and the words between.
QList<QByteArray> cmapTokens(const QByteArray& text)
{
    QList<QByteArray> tokens;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char c = text[i];
        if (c == '<' && i + 1 < n && text[i + 1] != '<') {
            const qsizetype close = text.indexOf('>', i + 1);
            const qsizetype stop = close < 0 ? n : close;
            tokens.append('<' + QByteArray::fromHex(text.mid(i + 1, stop - i - 1)));
            i = stop + 1;
        } else if (c == '[' || c == ']') {
            tokens.append(QByteArray(1, c));
            ++i;
        } else if (c == '%') {
            while (i < n && text[i] != '\n' && text[i] != '\r')
                ++i;
        } else if (QByteArrayView(" \t\r\n\f<>").contains(c)) {
            ++i;
        } else {
            const qsizetype start = i;
            while (i < n && !QByteArrayView(" \t\r\n\f<>[]%").contains(text[i]))
                ++i;
            tokens.append(text.mid(start, i - start));
        }
    }
    return tokens;
}

bool isHex(const QByteArray& token)
{
    return token.startsWith('<');
}

// FreeType's outline callbacks, building a path in font units.
struct OutlineSink {
    QPainterPath path;
    static QPointF at(const FT_Vector* v) { return QPointF(double(v->x), double(v->y)); }
    static int moveTo(const FT_Vector* to, void* user)
    {
        static_cast<OutlineSink*>(user)->path.moveTo(at(to));
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user)
    {
        static_cast<OutlineSink*>(user)->path.lineTo(at(to));
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        QPainterPath& path = static_cast<OutlineSink*>(user)->path;
        const QPointF from = path.currentPosition();
        const QPointF c = at(control), p = at(to);
        path.cubicTo(from + 2.0 / 3.0 * (c - from), p + 2.0 / 3.0 * (c - p), p);
        return 0;
    }
    static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        static_cast<OutlineSink*>(user)->path.cubicTo(at(c1), at(c2), at(to));
        return 0;
    }
};

} // namespace

PdfFont::PdfFont(FT_LibraryRec_* library, const PdfObjectTable& objects, const PDFObject_Dictionary& dict)
{
    if (const PDFObject_Name* base = nameEntry(objects, &dict, "BaseFont")) {
        const QByteArray& value = base->value;
        const qsizetype plus = value.indexOf('+');
        fontName = QString::fromLatin1(plus == 6 ? value.mid(7) : value);
    }
    readToUnicode(objects, dict);
    if (dict.hasName("Subtype", "Type3")) {
        reason = fontTr("a Type 3 font of drawn glyphs");
        return;
    }
    const PDFObject_Dictionary* descriptor = nullptr;
    if (dict.hasName("Subtype", "Type0")) {
        composite = true;
        readComposite(objects, dict);
        if (!reason.isEmpty())
            return;
        const PDFObject_Array* descendants = arrayEntry(objects, &dict, "DescendantFonts");
        const PDFObject* first =
            descendants && !descendants->items.empty() ? objects.resolve(descendants->items.front().get()) : nullptr;
        const auto* cidFont = first && first->type == PDFObject::Dictionary
                                  ? static_cast<const PDFObject_Dictionary*>(first)
                                  : nullptr;
        if (!cidFont) {
            reason = fontTr("no descendant font");
            return;
        }
        if (fontName.isEmpty())
            if (const PDFObject_Name* base = nameEntry(objects, cidFont, "BaseFont"))
                fontName = QString::fromLatin1(base->value);
        trueType = cidFont->hasName("Subtype", "CIDFontType2");
        descriptor = dictEntry(objects, cidFont, "FontDescriptor");
        float width = 0.0f;
        if (pdfNumberValue(objects.resolve(cidFont->value("DW")), width))
            defaultWidth = width;
        if (const PDFObject_Array* w = arrayEntry(objects, cidFont, "W")) {
            // [first [w1 w2 ...]] or [first last w], repeated.
            for (size_t i = 0; i + 1 < w->items.size();) {
                float first = 0.0f;
                if (!numberItem(objects, w->items[i], first))
                    break;
                const PDFObject* next = objects.resolve(w->items[i + 1].get());
                if (next && next->type == PDFObject::Array) {
                    uint cid = codeNumber(first);
                    for (const auto& item : static_cast<const PDFObject_Array*>(next)->items) {
                        float value = 0.0f;
                        if (numberItem(objects, item, value))
                            cidWidths.push_back({{cid, cid}, value});
                        ++cid;
                    }
                    i += 2;
                } else {
                    float last = 0.0f, value = 0.0f;
                    if (i + 2 >= w->items.size() || !pdfNumberValue(next, last)
                        || !numberItem(objects, w->items[i + 2], value) || last < first)
                        break;
                    cidWidths.push_back({{codeNumber(first), codeNumber(last)}, value});
                    i += 3;
                }
            }
        }
        if (const PDFObject_Stream* map = streamEntry(objects, cidFont, "CIDToGIDMap")) {
            cidToGid = map->data;
            cidIsGlyph = false;
        }
    } else {
        trueType = dict.hasName("Subtype", "TrueType");
        readSimple(objects, dict);
        descriptor = dictEntry(objects, &dict, "FontDescriptor");
    }
    loadProgram(library, objects, descriptor);
}

PdfFont::~PdfFont()
{
    if (face)
        FT_Done_Face(face);
}

void PdfFont::readComposite(const PdfObjectTable& objects, const PDFObject_Dictionary& dict)
{
    const PDFObject_Name* encoding = nameEntry(objects, &dict, "Encoding");
    if (!encoding || (encoding->value != "Identity-H" && encoding->value != "Identity-V"))
        reason = fontTr("a character map the import does not read");
}

void PdfFont::readSimple(const PdfObjectTable& objects, const PDFObject_Dictionary& dict)
{
    float first = 0.0f;
    if (pdfNumberValue(objects.resolve(dict.value("FirstChar")), first))
        firstChar = int(codeNumber(first));
    if (const PDFObject_Array* list = arrayEntry(objects, &dict, "Widths")) {
        for (const auto& item : list->items) {
            float value = 0.0f;
            widths.append(numberItem(objects, item, value) ? value : 0.0f);
        }
    }
    const PDFObject_Dictionary* descriptor = dictEntry(objects, &dict, "FontDescriptor");
    pdfNumberValue(objects.resolve(descriptor ? descriptor->value("MissingWidth") : nullptr), missingWidth);
    readEncoding(objects, dict);
}

void PdfFont::readEncoding(const PdfObjectTable& objects, const PDFObject_Dictionary& dict)
{
    const PDFObject* encoding = objects.resolve(dict.value("Encoding"));
    if (!encoding)
        return;
    hasEncoding = true;
    if (encoding->type == PDFObject::Name) {
        baseEncoding = pdfBaseEncoding(static_cast<const PDFObject_Name*>(encoding)->value);
        return;
    }
    if (encoding->type != PDFObject::Dictionary)
        return;
    const auto* table = static_cast<const PDFObject_Dictionary*>(encoding);
    if (const PDFObject_Name* base = nameEntry(objects, table, "BaseEncoding"))
        baseEncoding = pdfBaseEncoding(base->value);
    const PDFObject_Array* list = arrayEntry(objects, table, "Differences");
    if (!list)
        return;
    // [code /name /name ... code /name ...]
    int code = 0;
    for (const auto& item : list->items) {
        const PDFObject* value = objects.resolve(item.get());
        float number = 0.0f;
        if (value && value->type == PDFObject::Name && code >= 0 && code < 256)
            differences.insert(uint(code++), static_cast<const PDFObject_Name*>(value)->value);
        else if (pdfNumberValue(value, number))
            code = int(codeNumber(number));
    }
}

void PdfFont::readToUnicode(const PdfObjectTable& objects, const PDFObject_Dictionary& dict)
{
    const PDFObject_Stream* stream = streamEntry(objects, &dict, "ToUnicode");
    if (!stream)
        return;
    const QList<QByteArray> tokens = cmapTokens(stream->data);
    enum class Section { None, Chars, Ranges } section = Section::None;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QByteArray& token = tokens[i];
        if (token == "beginbfchar") {
            section = Section::Chars;
        } else if (token == "beginbfrange") {
            section = Section::Ranges;
        } else if (token == "endbfchar" || token == "endbfrange") {
            section = Section::None;
        } else if (section == Section::Chars && isHex(token) && i + 1 < tokens.size() && isHex(tokens[i + 1])) {
            unicodeChars.insert(bigEndianCode(token.mid(1)), utf16Text(tokens[i + 1].mid(1)));
            ++i;
        } else if (section == Section::Ranges && isHex(token) && i + 2 < tokens.size() && isHex(tokens[i + 1])) {
            const uint first = bigEndianCode(token.mid(1));
            const uint last = bigEndianCode(tokens[i + 1].mid(1));
            i += 2;
            if (last < first || last - first >= kMaxRangeCodes)
                continue;
            if (isHex(tokens[i])) {
                unicodeRanges.append({first, last, utf16Text(tokens[i].mid(1))});
                continue;
            }
            // [<dst1> <dst2> ...]: one text per code.
            uint code = first;
            for (++i; i < tokens.size() && tokens[i] != "]" && code <= last; ++i, ++code) {
                if (isHex(tokens[i]))
                    unicodeChars.insert(code, utf16Text(tokens[i].mid(1)));
            }
        }
    }
}

void PdfFont::loadProgram(FT_LibraryRec_* library, const PdfObjectTable& objects, const PDFObject_Dictionary* descriptor)
{
    if (!reason.isEmpty())
        return;
    const PDFObject_Stream* file = nullptr;
    for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
        if ((file = streamEntry(objects, descriptor, key)))
            break;
    }
    if (!file || file->data.isEmpty()) {
        reason = fontTr("not embedded in the file");
        return;
    }
    program = file->data;
    if (!library
        || FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.constData()), FT_Long(program.size()), 0,
                              &face)
               != 0) {
        face = nullptr;
        reason = fontTr("an embedded font program the import cannot read");
        return;
    }
    if (face->units_per_EM > 0)
        unitsPerEm = float(face->units_per_EM);
    // A TrueType program keeps its glyphs under cmap tables, whatever the dictionary says.
    const char* format = FT_Get_Font_Format(face);
    trueType = trueType || (format && qstrcmp(format, "TrueType") == 0);
}

QList<uint> PdfFont::codes(const QByteArray& string) const
{
    QList<uint> out;
    if (composite) {
        for (qsizetype i = 0; i + 1 < string.size(); i += 2)
            out.append(uint(uchar(string[i])) << 8 | uchar(string[i + 1]));
    } else {
        for (const char c : string)
            out.append(uchar(c));
    }
    return out;
}

float PdfFont::advance(uint code)
{
    if (composite) {
        // Later entries of W win, as readers take the last definition.
        for (auto it = cidWidths.rbegin(); it != cidWidths.rend(); ++it) {
            if (code >= it->first.first && code <= it->first.second)
                return it->second / 1000.0f;
        }
        return defaultWidth / 1000.0f;
    }
    const qsizetype index = qsizetype(code) - firstChar;
    if (index >= 0 && index < widths.size())
        return widths[index] / 1000.0f;
    if (!widths.isEmpty() || !face)
        return missingWidth / 1000.0f;
    // A font without widths: the program's own advance.
    const uint glyph = glyphIndex(code);
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0)
        return missingWidth / 1000.0f;
    return float(face->glyph->metrics.horiAdvance) / unitsPerEm;
}

QPainterPath PdfFont::outline(uint code)
{
    const uint glyph = face ? glyphIndex(code) : 0;
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return {};
    OutlineSink sink;
    FT_Outline_Funcs funcs{};
    funcs.move_to = &OutlineSink::moveTo;
    funcs.line_to = &OutlineSink::lineTo;
    funcs.conic_to = &OutlineSink::conicTo;
    funcs.cubic_to = &OutlineSink::cubicTo;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0)
        return {};
    return QTransform::fromScale(1.0 / unitsPerEm, 1.0 / unitsPerEm).map(sink.path);
}

uint PdfFont::glyphIndex(uint code)
{
    const auto known = glyphs.constFind(code);
    if (known != glyphs.cend())
        return *known;
    uint glyph = 0;
    if (!composite) {
        glyph = simpleGlyphIndex(code);
    } else if (cidIsGlyph) {
        // A CID-keyed CFF program maps CIDs to its glyphs itself.
        glyph = code;
    } else if (qsizetype(code) * 2 + 1 < cidToGid.size()) {
        glyph = uint(uchar(cidToGid[code * 2])) << 8 | uchar(cidToGid[code * 2 + 1]);
    }
    if (face && glyph >= uint(face->num_glyphs) && !FT_IS_CID_KEYED(face))
        glyph = 0;
    glyphs.insert(code, glyph);
    return glyph;
}

// The order PDF readers follow: the glyph an encoding names, the character
// it stands for, then the program's own code tables.
uint PdfFont::simpleGlyphIndex(uint code)
{
    uint glyph = 0;
    if (const auto name = differences.constFind(code); name != differences.cend() && FT_HAS_GLYPH_NAMES(face)) {
        QByteArray glyphName = *name;
        glyph = FT_Get_Name_Index(face, glyphName.data());
    }
    const bool ownCodesFirst = !hasEncoding && !trueType;
    if (glyph == 0 && ownCodesFirst) {
        for (const int table : {int(FT_ENCODING_ADOBE_CUSTOM), int(FT_ENCODING_ADOBE_STANDARD)}) {
            if ((glyph = charIndexInCharmap(table, code)))
                return glyph;
        }
    }
    if (glyph == 0) {
        if (const char32_t unicode = encodedUnicode(code))
            glyph = charIndexInCharmap(FT_ENCODING_UNICODE, unicode);
    }
    if (glyph == 0) {
        // Symbolic TrueType fonts: the (3,0) table at the code or 0xF000 up; else the Macintosh table.
        for (const uint symbol : {code, 0xF000 + code, 0xF100 + code, 0xF200 + code}) {
            if ((glyph = charIndexInCharmap(FT_ENCODING_MS_SYMBOL, symbol)))
                return glyph;
        }
        glyph = charIndexInCharmap(FT_ENCODING_APPLE_ROMAN, code);
    }
    if (glyph == 0 && !ownCodesFirst)
        glyph = charIndexInCharmap(FT_ENCODING_ADOBE_CUSTOM, code);
    return glyph;
}

uint PdfFont::charIndexInCharmap(int encoding, uint code) const
{
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        if (map->encoding == FT_Encoding(encoding) && FT_Set_Charmap(face, map) == 0)
            return FT_Get_Char_Index(face, code);
    }
    return 0;
}

char32_t PdfFont::encodedUnicode(uint code) const
{
    if (const auto name = differences.constFind(code); name != differences.cend())
        return pdfGlyphNameUnicode(*name);
    return code < 256 ? pdfEncodingUnicode(baseEncoding, uchar(code)) : 0;
}

QString PdfFont::text(const QByteArray& string) const
{
    QString out;
    for (const uint code : codes(string)) {
        if (const auto mapped = unicodeChars.constFind(code); mapped != unicodeChars.cend()) {
            out += *mapped;
            continue;
        }
        bool found = false;
        for (const UnicodeRange& range : unicodeRanges) {
            if (code < range.first || code > range.last || range.start.isEmpty())
                continue;
            QString chars = range.start;
            chars.back() = QChar(char16_t(chars.back().unicode() + (code - range.first)));
            out += chars;
            found = true;
            break;
        }
        if (found)
            continue;
        const char32_t unicode = composite ? 0 : encodedUnicode(code);
        out += unicode ? QString::fromUcs4(&unicode, 1) : QStringLiteral("\uFFFD");
    }
    return out;
}
