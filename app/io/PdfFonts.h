#pragma once

#include <QList>
#include <QString>

#include <map>
#include <memory>

class ImportWarnings;
class PDFObject_Dictionary;
class PdfFont;
class PdfObjectTable;
struct FT_LibraryRec_;

// The fonts of one PDF import: FreeType's library, each font dictionary
// read once, and the text shown in fonts whose glyphs cannot be drawn,
// gathered by font so that the import's warnings can name it.
class PdfFonts
{
public:
    PdfFonts();
    ~PdfFonts();
    PdfFonts(const PdfFonts&) = delete;
    PdfFonts& operator=(const PdfFonts&) = delete;

    // The font of a dictionary (null for none), read on first use.
    PdfFont* font(const PdfObjectTable& objects, const PDFObject_Dictionary* dict);
    // Text shown in an unreadable font; a new run (a new line or text
    // object) is set apart from the text before it by a blank.
    void noteLostText(const PdfFont& font, const QString& text, bool newRun);
    // One line per font: its name, why it could not be drawn, and its text
    // (shortened when long), counted by the strings shown.
    void addWarnings(ImportWarnings& warnings) const;

private:
    struct LostText {
        const PdfFont* font;
        QString text;
        int strings = 0;
    };

    FT_LibraryRec_* library = nullptr;
    std::map<const PDFObject_Dictionary*, std::unique_ptr<PdfFont>> fonts;
    QList<LostText> lost;
};
