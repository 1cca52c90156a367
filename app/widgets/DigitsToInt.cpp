#include "widgets/DigitsToInt.h"

int digitsToInt(QString text)
{
    text.removeIf([](QChar c) { return !c.isDigit(); });
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}
