#include "io/CompactNumber.h"

QByteArray formatCompact(float value)
{
    QByteArray text = QByteArray::number(double(value), 'f', 6);
    while (text.size() > 1 && text.endsWith('0'))
        text.chop(1);
    while (text.size() > 1 && text.endsWith('.'))
        text.chop(1);
    return text;
}
