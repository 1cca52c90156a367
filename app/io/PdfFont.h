#pragma once

#include "io/PdfFontEncoding.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QString>

#include <vector>

class PDFObject_Dictionary;
class PdfObjectTable;
struct FT_FaceRec_;
struct FT_LibraryRec_;

// One font of a PDF file as its text is drawn: the font program embedded
// in the file, read by FreeType (Type 1, TrueType, CFF and OpenType data),
// the character codes of its strings with their widths, and the glyph
// outline each code shows. Simple fonts map a code through their encoding
// (differences by glyph name, else the base encoding's character, else the
// font's own code table); composite fonts take two-byte codes as CIDs
// (Identity-H/V) mapped to glyphs by CIDToGIDMap. A font without a program
// the import can read keeps the reason, so its text can be named instead.
class PdfFont
{
public:
    PdfFont(FT_LibraryRec_* library, const PdfObjectTable& objects, const PDFObject_Dictionary& dict);
    ~PdfFont();
    PdfFont(const PdfFont&) = delete;
    PdfFont& operator=(const PdfFont&) = delete;

    // The font's name without a subset's tag ("ABCDEF+").
    const QString& name() const { return fontName; }
    // Why the glyphs cannot be drawn; empty when they can.
    const QString& unreadableReason() const { return reason; }
    bool readable() const { return reason.isEmpty(); }

    // The codes of a shown string: one byte each, two in a composite font.
    QList<uint> codes(const QByteArray& string) const;
    // The advance of a code in text space, per unit of font size.
    float advance(uint code);
    // A single-byte code 32, which word spacing widens.
    bool isWordSpace(uint code) const { return !composite && code == 32; }
    // The glyph's outline in text space, per unit of font size (empty for
    // none: a blank, or a code without a glyph).
    QPainterPath outline(uint code);
    // The characters a string shows, by the font's ToUnicode map, else its
    // encoding; for naming text that is not drawn.
    QString text(const QByteArray& string) const;

private:
    void readSimple(const PdfObjectTable& objects, const PDFObject_Dictionary& dict);
    void readComposite(const PdfObjectTable& objects, const PDFObject_Dictionary& dict);
    void readEncoding(const PdfObjectTable& objects, const PDFObject_Dictionary& dict);
    void readToUnicode(const PdfObjectTable& objects, const PDFObject_Dictionary& dict);
    void loadProgram(FT_LibraryRec_* library, const PdfObjectTable& objects, const PDFObject_Dictionary* descriptor);
    uint glyphIndex(uint code);
    uint simpleGlyphIndex(uint code);
    uint charIndexInCharmap(int encoding, uint code) const;
    char32_t encodedUnicode(uint code) const;

    struct UnicodeRange {
        uint first;
        uint last;
        QString start; // the text of the first code; later codes count up its last character
    };

    QString fontName;
    QString reason;
    bool composite = false;
    bool trueType = false;     // a TrueType program (glyphs by cmap)
    bool cidIsGlyph = true;    // composite: CIDToGIDMap is the identity
    bool hasEncoding = false;  // simple: the dictionary gives /Encoding
    PdfBaseEncoding baseEncoding = PdfBaseEncoding::Standard;
    QHash<uint, QByteArray> differences;
    QByteArray cidToGid;       // two bytes per CID, big-endian
    int firstChar = 0;
    QList<float> widths;       // simple: from firstChar, in thousandths
    float missingWidth = 0.0f;
    float defaultWidth = 1000.0f;
    std::vector<std::pair<std::pair<uint, uint>, float>> cidWidths; // CID ranges and their width
    QHash<uint, QString> unicodeChars;
    QList<UnicodeRange> unicodeRanges;

    QByteArray program;        // FreeType reads the face from it while it lives
    FT_FaceRec_* face = nullptr;
    float unitsPerEm = 1000.0f;
    QHash<uint, uint> glyphs;  // code -> glyph index, as found
};
