#include "io/SvgLength.h"

#include <cmath>
#include <limits>

bool parseSvgLength(const QString& text, float& value, SvgUnit& unit)
{
    if (text.isEmpty()) {
        value = 0.0f;
        unit = SvgUnit::None;
        return false;
    }
    if (text.startsWith(QLatin1String("NaN")))
        return false;
    qsizetype kept = text.size();
    while (kept > 0 && !text[kept - 1].isNumber() && text[kept - 1] != QLatin1Char('.'))
        --kept;
    bool ok = false;
    double number = text.left(kept).toDouble(&ok);
    if (!ok)
        number = 0.0;
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return false;
    static const QString suffixes[] = {QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("in"),
                                       QStringLiteral("px"), QStringLiteral("pt"), QStringLiteral("pc"),
                                       QStringLiteral("%")};
    static const SvgUnit units[] = {SvgUnit::Mm, SvgUnit::Cm, SvgUnit::In, SvgUnit::Px,
                                    SvgUnit::Pt, SvgUnit::Pc, SvgUnit::Percent};
    const QString rest = text.mid(kept);
    unit = SvgUnit::None;
    for (int i = 0; i < 7; ++i) {
        if (rest == suffixes[i])
            unit = units[i];
    }
    value = float(number);
    return true;
}

float SvgUnitScale::lengthToMm(float n, SvgUnit unit) const
{
    switch (unit) {
    case SvgUnit::Px:
        return n * mmPerPixel;
    default:
        return userLength(n, unit);
    }
}

float SvgUnitScale::userLength(float n, SvgUnit unit) const
{
    switch (unit) {
    case SvgUnit::Cm:
        return n * 10.0f;
    case SvgUnit::In:
        return n * 25.4f;
    case SvgUnit::Pt:
        return n * mmPerPoint;
    case SvgUnit::Pc:
        return n * 12.0f * mmPerPoint;
    default:
        return n;
    }
}

float SvgUnitScale::viewportFactor(float n, SvgUnit unit) const
{
    switch (unit) {
    case SvgUnit::None:
    case SvgUnit::Px:
        return mmPerPixel;
    case SvgUnit::Mm:
        return 1.0f;
    case SvgUnit::Percent:
        return n / 100.0f * mmPerPixel;
    default:
        return userLength(1.0f, unit);
    }
}
