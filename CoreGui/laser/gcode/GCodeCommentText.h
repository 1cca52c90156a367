#pragma once

#include "laser/gcode/ControllerTextRule.h"

#include <QChar>
#include <QString>

// How the comments of a program are written and read: the character that
// opens one, the one that closes it (none: it runs to the line end), and
// which realtime characters the controller acts on wherever they stand,
// inside comments too (its serial reader takes them before any line is
// parsed).
struct GCodeCommentSyntax {
    QChar open = u';';
    QChar close;
    RealtimeFamily realtime = RealtimeFamily::None;
};

// User text (a layer name from a project, a cut library or a device record)
// as it may stand inside a comment of that syntax, so that no part of it ever
// reaches the controller as a command. Line breaks and other control
// characters become blanks. A ";" comment ends only at the line end, so
// nothing else in it has to go; any other comment loses its closing
// character, and a "(" comment both parentheses (a ")" ends it on every
// controller, and LinuxCNC refuses a nested "("). The realtime characters go
// by ControllerTextRule::commentText: for Grbl, letters lose their accents,
// and every other character outside printable ASCII goes with "?", "!" and
// "~" (Grbl's realtime commands include bytes of UTF-8 and Latin-1 text,
// 0x84 to 0xA1). What goes becomes "_". Only output is cleaned: readers keep
// names as they are, so files round-trip.
QString gcodeCommentText(const QString& text, const GCodeCommentSyntax& syntax);
