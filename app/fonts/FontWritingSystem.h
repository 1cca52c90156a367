#pragma once

#include <QFont>
#include <QFontDatabase>

// The writing system a font list shows a font's sample in (Any: none shown),
// and whether the font covers Latin too.
struct FontWritingSystem {
    QFontDatabase::WritingSystem system = QFontDatabase::Any;
    bool coversLatin = false;
};

FontWritingSystem writingSystemForFont(const QFont& font);
// The writing system of the user interface's first language.
QFontDatabase::WritingSystem writingSystemFromLocale();
