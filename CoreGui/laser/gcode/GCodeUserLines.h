#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The control characters no user text may carry to a controller: C0
// (U+0000 to U+001F, tab included), DEL and C1 (U+0080 to U+009F). Grbl takes
// some of them (0x18 reset, 0x85 jog cancel, the override bytes) as realtime
// commands wherever they stand in a line.
bool isUserTextControlCharacter(char32_t c);

// User text (a console entry, a macro) as the lines the controller gets, in
// order, without line ends: split at CRLF, CR and LF; every control
// character but tab dropped; a no-break space (Latin-1 0xA0, a Grbl realtime
// byte) turned into a blank; the rest in Latin-1, "?" for what it lacks.
// Empty lines stay, so that line numbers match what the user sees.
QList<QByteArray> gcodeUserLines(const QString& text);
