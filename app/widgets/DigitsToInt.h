#pragma once

#include <QString>

// The value of a number as the interface shows it ("115,200"): every
// character that is not a decimal digit is dropped; 0 when no digits are
// left or their value does not fit an int.
int digitsToInt(QString text);
