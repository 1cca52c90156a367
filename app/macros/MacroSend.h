#pragma once

#include <QByteArray>
#include <QString>

class MachineSession;
class Protocol;

// A macro's text as the lines the edit dialog shows, each ended by a line
// feed, by the driver's text rule (userTextRule): a lone CR, a control byte
// or a realtime character cannot hide a command in it. Empty when no line is
// left, or when the rule refuses a line: then `error` says which and why.
QByteArray macroCommandText(const QString& content, Protocol* driver, QString& error);

// Sends the machine's device's macro at `index` to its driver: its
// text checked as console entries are, one line each, ending in a line feed.
// A text with a "$" (a controller system command) goes as a command sequence
// of a G-code driver, any other as a machine-control block. An empty or
// refused text, a busy driver or one that is not connected sends nothing and
// says so in the console. The label is never sent.
void sendMacro(const MachineSession& machine, int index);
