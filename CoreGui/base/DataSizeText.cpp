#include "base/DataSizeText.h"

#include <cmath>

QString formatDataSize(double bytes)
{
    struct Unit {
        double size;
        const char* text;
    };
    static const Unit units[] = {
        {std::ldexp(1.0, 40), "%1 TB"},
        {std::ldexp(1.0, 30), "%1 GB"},
        {std::ldexp(1.0, 20), "%1 MB"},
        {1024.0, "%1 KB"},
    };
    for (const Unit& unit : units) {
        if (bytes >= unit.size) {
            const double shown = bytes / unit.size;
            return QString::fromLatin1(unit.text).arg(shown, 0, 'f', shown < 10 ? 1 : 0);
        }
    }
    return QStringLiteral("%1 Bytes").arg(bytes, 0, 'g', 6);
}
