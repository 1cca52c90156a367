#pragma once

#include <QString>

// Writes a length in inches the way a woodworker reads it: "2 in" when whole,
// "3/8 in" for a fraction below one inch whose denominator is a power of two
// from 2 to 64 (reduced, each within 1e-6). Anything else (1.5 in, 0.1181 in)
// is left to the caller: false, text untouched.
bool formatInchFraction(double inches, QString& text);
