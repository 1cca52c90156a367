#include "io/PdfFonts.h"

#include "io/ImportWarnings.h"
#include "io/PdfFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QCoreApplication>

#include <algorithm>

namespace {

// Characters of a font's lost text named in its warning line.
constexpr qsizetype kNamedTextLength = 60;

} // namespace

PdfFonts::PdfFonts()
{
    if (FT_Init_FreeType(&library) != 0)
        library = nullptr;
}

// The faces go before the library that made them.
PdfFonts::~PdfFonts()
{
    fonts.clear();
    if (library)
        FT_Done_FreeType(library);
}

PdfFont* PdfFonts::font(const PdfObjectTable& objects, const PDFObject_Dictionary* dict)
{
    if (!dict)
        return nullptr;
    std::unique_ptr<PdfFont>& slot = fonts[dict];
    if (!slot)
        slot = std::make_unique<PdfFont>(library, objects, *dict);
    return slot.get();
}

void PdfFonts::noteLostText(const PdfFont& font, const QString& text, bool newRun)
{
    auto entry = std::find_if(lost.begin(), lost.end(), [&](const LostText& l) { return l.font == &font; });
    if (entry == lost.end()) {
        lost.append({&font, QString()});
        entry = std::prev(lost.end());
    } else if (newRun && !entry->text.endsWith(u' ')) {
        entry->text += u' ';
    }
    if (entry->text.size() <= kNamedTextLength)
        entry->text += text;
    ++entry->strings;
}

void PdfFonts::addWarnings(ImportWarnings& warnings) const
{
    for (const LostText& l : lost) {
        QString text = l.text.simplified();
        if (text.size() > kNamedTextLength)
            text = text.left(kNamedTextLength) + QStringLiteral("…");
        const QString kind =
            l.font->name().isEmpty()
                ? QCoreApplication::translate("PDF_Import", "Text in a font without a name (%1), not imported: \"%2\"")
                      .arg(l.font->unreadableReason(), text)
                : QCoreApplication::translate("PDF_Import", "Text in the font %1 (%2), not imported: \"%3\"")
                      .arg(l.font->name(), l.font->unreadableReason(), text);
        warnings.note(kind, l.strings);
    }
}
