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
