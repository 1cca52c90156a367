#pragma once

#include <QByteArray>
#include <QString>

// A macro's text as the lines the edit dialog shows, each ended by a line
// feed; empty when no line is left. A lone CR or a pasted control byte
// cannot hide a command in it.
QByteArray macroCommandText(const QString& content);

// Sends the current device's macro at `index` to the current driver: its
// text cleaned as console entries are (line ends, control characters), one
// line each, ending in a line feed. A text with a "$" (a controller system
// command) goes as a command sequence of a G-code driver, any other as a
// machine-control block. An empty text, a busy driver or one that is not
// connected sends nothing and says so in the console. The label is never sent.
void sendMacro(int index);
