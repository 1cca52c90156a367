#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// GRBL's laser mode ($32). With it off the controller treats the laser as a
// spindle: a rapid move (G0) keeps the beam at the modal power, and the
// programs of the dynamic-power drivers switch the beam off between cuts only
// through laser mode. GRBL 1.1 introduced the setting; earlier versions have none.
enum class GrblLaserMode : int {
    Unknown = 0, // not read, not reported, or a value that is neither 0 nor 1
    Off = 1,
    On = 2,
};

// The mode from the value text of a "$32=" line; nothing (the line was
// missing) and anything but a plain 0 or 1 are Unknown, never Off.
GrblLaserMode grblLaserModeOf(const std::optional<QByteArray>& valueText);

// The welcome line named a GRBL version older than 1.1 (a firmware name such
// as "Grbl 0.9j"): such a controller has no laser mode. False for 1.1 and
// later, and when the version is not known.
bool grblPredatesLaserMode(const QByteArray& firmwareName);

// A command text holds a line that may change the laser mode: "$32=" or a
// settings reset ("$RST="); GRBL ignores blanks and case in such lines.
bool mayChangeGrblLaserMode(const QByteArray& text);

// The user's texts, each defined once here: the warning (connect, device
// settings), the question before a job, and what follows a failed or
// impossible read or change.
QString grblLaserModeTitle();
QString grblLaserModeOffWarning();
QString grblLaserModeOffQuestion();
QString grblLaserModeUnknownWarning();
QString grblLaserModeNotTurnedOn();
// The controller gave no answer to the laser-mode read or to "$32=1".
QString grblLaserModeNoAnswer();

// The command that turns laser mode on.
inline constexpr char kGrblLaserModeOnCommand[] = "$32=1\n";
