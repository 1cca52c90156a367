#pragma once

#include <QByteArrayView>

// Readers for the compact path-data texts of project files ("VertList",
// "PrimList"). They scan the bytes in place, with no token buffer, so a token
// of any length is read safely.

// Decimal text to double: leading white space, an optional sign, digits with at
// most one point, an optional exponent. Only the first 18 significant digits
// count; the exponent is clamped to +-511. No digits gives 0. When used is
// given it receives the number of bytes taken (0 when there were no digits).
double parseDecimalFast(QByteArrayView text, qsizetype* used = nullptr);

// Malformed tokens are logged while *warningBudget is above 0 (each one spends
// one), always when no budget is given: a list read from a file gets a budget,
// as a hostile one may hold millions of malformed tokens.
constexpr int pathTokenWarningBudget = 20;

// One integer token of a primitive list: skips one blank at pos; the token ends
// at a blank, at "B", "L", "N", "V" or at the end, where pos is left. A token
// that is not an optional sign and digits, or that does not fit 32 bits, gives
// value 0, a warning and false.
bool readPathInt(QByteArrayView text, qsizetype& pos, qint32& value, int* warningBudget = nullptr);

// One number token of a vertex list, as readPathInt but ending at a blank, at
// "S", "T", "V", "c" or at the end, converted by parseDecimalFast. A token
// that is empty or not wholly a decimal number gives 0, a warning and false.
bool readPathFloat(QByteArrayView text, qsizetype& pos, float& value, int* warningBudget = nullptr);
