#pragma once

#include <QByteArray>

// The name with its last run of decimal digits counted up by one in the same
// width: JOB07 -> JOB08, X999 -> X000. A name without digits, or whose digits
// do not fit a 64-bit number, comes back unchanged. Names jobs stored in a
// controller's memory one after the other.
QByteArray incrementTrailingNumber(const QByteArray& name);
