#pragma once

#include <QByteArray>
#include <QString>

// A Grbl-family board that reports Alarm, Door or Hold takes no job: in Alarm
// it answers every line with "error:9", and in Door or Hold it holds the first
// moves in its buffer until the user resumes. What the user reads instead of a
// started job, by the state field of the last status report ("Alarm",
// "Door:1", "Hold:0"); empty for a state that takes a job, and for one not
// known yet.
QString grblStartRefusal(const QByteArray& reportedState);
// The title of that refusal's box.
QString grblStartRefusalTitle();

// What the program says after the controller reported that its position may
// be lost, and asks at the next start.
QString positionMayBeLostText();
QString positionMayBeLostTitle();
