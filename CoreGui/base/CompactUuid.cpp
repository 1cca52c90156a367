#include "base/CompactUuid.h"

#include <QRandomGenerator>
#include <QUuid>

QString newCompactUuid(int maxLength)
{
    const QByteArray encoded = QUuid::createUuid().toByteArray(QUuid::WithBraces).toBase64();
    QString id;
    for (char c : encoded) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            id += QLatin1Char(c);
    }
    if (maxLength < 0 || id.size() <= maxLength)
        return id;
    const int excess = int(id.size()) - maxLength;
    // Starts 0 .. excess - 1: the last window is never chosen, as the id
    // format has always done.
    const int start = int(QRandomGenerator::global()->bounded(excess));
    return id.mid(start, maxLength);
}
