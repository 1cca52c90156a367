#pragma once

#include <QByteArray>

#include <optional>
#include <utility>

// Pure readings of G-code controller reply lines and command texts, shared by
// the stream thread and its tests. Lines come without their line end.

// "ok", or an error ("er...") or alarm ("AL...") line: acknowledges a command.
bool isAcknowledgement(const QByteArray& line);
// Lines that end the wait for a command: acknowledgements, an M100 reply ("M"
// and a digit) from an M100-dialect controller, and the GRBL welcome line.
bool isResponseLine(const QByteArray& line, bool m100Device);
// The greeting of a Grbl-family firmware after a start or reset (Grbl,
// grblHAL, FluidNC: "Grbl 1.1h ['$' for help]").
bool isGrblWelcome(const QByteArray& line);
// Removes a leading "{...}" block (some firmwares prefix replies with it).
void stripReplyPrefix(QByteArray& line);
// "$<n>=<value>[ (comment)]": the setting number and its value; a number or
// value that does not read stores 0 for it. Nothing for other lines.
std::optional<std::pair<int, float>> parseSettingLine(const QByteArray& line);
// The same line's number and its value text as written (comment and blanks
// removed), for readings that must tell a malformed value from 0.
std::optional<std::pair<int, QByteArray>> settingLineText(const QByteArray& line);
// The receive-buffer size of an "[OPT:" line (third field). Sizes below 2
// would stop buffered streaming altogether, so they count as not reported.
std::optional<int> parseOptBufferSize(const QByteArray& line);
// The cluster size of a "[CLUSTER:" line, limited to 1..16.
int parseClusterSize(const QByteArray& line);
// A "[G54:x,y,...]" line whose X or Y offset is not (nearly) zero.
bool g54OffsetNonZero(const QByteArray& line);
// The alarm texts that ask for "$X" before the controller accepts commands.
bool isUnlockRequest(const QByteArray& line);
// The alarms after which GRBL says its position may be lost: a hard or soft
// limit, a reset while it moved (1.1's numbers 1, 2 and 3; "Abort during
// cycle" on older versions).
bool isPositionLossAlarm(const QByteArray& line);

// The firmware name of a "Grbl " welcome line: up to the first "[", trimmed.
QByteArray grblFirmwareName(const QByteArray& line);
// Whether a GRBL version (the text after "Grbl ") has the dynamic laser mode (M4).
bool grblSupportsVariablePower(const QByteArray& version);

// Scans a command text for the unit commands: true for inches, false for
// millimetres, nothing when neither appears (a candidate followed by a digit,
// such as G210 against G21, does not count).
std::optional<bool> detectJobUnits(const QByteArray& text, const QByteArray& metric, const QByteArray& imperial);
