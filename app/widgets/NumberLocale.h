#pragma once

#include <QChar>

// The system locale's decimal point and group separator (their first
// characters) as typed numbers are read: the main window sets them at start
// and on every locale change; both are zero until then. Kept in the global
// state record. GUI thread only.
struct NumberSeparators {
    QChar decimalPoint;
    QChar groupSeparator;
};

NumberSeparators localeNumberSeparators();
void setLocaleNumberSeparators(QChar decimalPoint, QChar groupSeparator);
