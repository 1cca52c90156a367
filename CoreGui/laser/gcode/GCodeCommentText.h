#pragma once

#include <QChar>
#include <QString>

// How the comments of a program are written and read: the character that
// opens one, the one that closes it (none: it runs to the line end), and
// whether the controller acts on Grbl's realtime characters wherever they
// stand, inside comments too (its serial reader takes them before any line
// is parsed).
struct GCodeCommentSyntax {
    QChar open = u';';
    QChar close;
    bool grblRealtime = false;
};

// User text (a layer name from a project, a cut library or a device record)
// as it may stand inside a comment of that syntax, so that no part of it ever
// reaches the controller as a command. Line breaks and other control
// characters become blanks. A ";" comment ends only at the line end, so
// nothing else in it has to go; any other comment loses its closing
// character, and a "(" comment both parentheses (a ")" ends it on every
// controller, and LinuxCNC refuses a nested "("). For Grbl, letters lose
// their accents, and every other character outside printable ASCII goes with
// "?", "!" and "~": Grbl's realtime commands include bytes of UTF-8 and
// Latin-1 text (0x84 to 0xA1). What goes becomes "_". Only output is
// cleaned: readers keep names as they are, so files round-trip.
QString gcodeCommentText(const QString& text, const GCodeCommentSyntax& syntax);

// Grbl's realtime command bytes: reset (0x18), status "?", hold "!", resume
// "~" and the extended ones from 0x84 (door, jog cancel, overrides, toggles).
bool isGrblRealtimeByte(unsigned char c);
