#pragma once

#include <QByteArray>

// A length as SVG export writes it: six decimals in the C locale, then
// trailing zeros and a trailing point dropped (1.5 gives "1.5", 2 gives "2",
// 0.0000001 gives "0" and -0.0000001 gives "-0").
QByteArray formatCompact(float value);
