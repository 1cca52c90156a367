#pragma once

#include <QString>
#include <QStringView>

// Number texts of shape elements. Floats are written in the shortest general
// form with 8 significant digits (a few attributes use 6); every reader is
// independent of the locale.

QString shapeFloatText(float value, int precision = 8);

// A whole 32-bit decimal number, else 0.
qint32 shapeIntValue(QStringView text);
// A finite float, else 0.
float shapeFloatValue(QStringView text);
