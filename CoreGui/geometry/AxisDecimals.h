#pragma once

#include <QtGlobal>

#include <span>

// Rounds a coordinate to the decimals a machine-file format allows on the
// axis (one count per axis), half away from zero, in double precision. An
// axis the table does not cover leaves the value as it is.
float roundToAxisDecimals(std::span<const qint32> axisDecimals, float value, quint8 axis);
