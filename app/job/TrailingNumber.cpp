#include "job/TrailingNumber.h"

#include <cctype>
#include <limits>

QByteArray incrementTrailingNumber(const QByteArray& name)
{
    qsizetype end = name.size();
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    if (end == 0)
        return name;
    qsizetype begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1])))
        --begin;
    const qsizetype width = end - begin;
    bool ok = false;
    const qulonglong value = name.mid(begin, width).toULongLong(&ok);
    if (!ok || value == std::numeric_limits<qulonglong>::max())
        return name;
    // Wider results keep their last digits, narrower ones get leading zeros.
    QByteArray digits = QByteArray::number(value + 1).right(width).rightJustified(width, '0');
    QByteArray result = name;
    result.replace(begin, width, digits);
    return result;
}
