#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The bytes Grbl 1.1 acts on wherever they stand, comments included, and
// text that carries them: 0x18 (soft reset), "?", "!", "~", every extended
// command byte 0x84 to 0xA1 as a Latin-1 character, and UTF-8 letters whose
// second byte is one: "Ě" C4 9A (laser power +10 %), "Ē" C4 92 (feed -10 %),
// "Ą" C4 84 (safety door), "¡" C2 A1 (mist toggle).
inline QStringList grblHostileCharacters()
{
    QStringList texts{QStringLiteral("\x18"), QStringLiteral("?"), QStringLiteral("!"), QStringLiteral("~"),
                      QString::fromUtf8("\u011a"), QString::fromUtf8("\u0112"), QString::fromUtf8("\u0104"),
                      QString::fromUtf8("\u00a1")};
    for (char16_t c = 0x84; c <= 0xA1; ++c)
        texts << QString(QChar(c));
    return texts;
}

// Characters that Grbl's text rule folds (their compatibility form) into text holding ")", so
// that Grbl would end a "(" comment at them: the fullwidth, small, superscript, subscript and
// vertical right parentheses, and a parenthesised digit ("⑶" is "(3)").
inline QStringList grblLookalikeCloseParentheses()
{
    return {QString(QChar(0xFF09)), QString(QChar(0xFE5A)), QString(QChar(0x207E)),
            QString(QChar(0x208E)), QString(QChar(0xFE36)), QString(QChar(0x2476))};
}
