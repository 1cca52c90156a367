#include "files/VersionStrings.h"

#include <QStringList>

int compareVersionStrings(const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    constexpr int partCount = 3;
    if (left.size() != partCount || right.size() != partCount)
        return -2;
    for (int i = 0; i < partCount; ++i) {
        const int x = left[i].toInt();
        const int y = right[i].toInt();
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}
