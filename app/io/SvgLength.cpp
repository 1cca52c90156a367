#include "io/SvgLength.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <limits>

bool parseSvgLength(QStringView text, float& value, SvgUnit& unit)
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
    static const std::pair<const char*, SvgUnit> suffixes[] = {
        {"mm", SvgUnit::Mm},     {"cm", SvgUnit::Cm}, {"in", SvgUnit::In},     {"px", SvgUnit::Px},
        {"pt", SvgUnit::Pt},     {"pc", SvgUnit::Pc}, {"%", SvgUnit::Percent}, {"Q", SvgUnit::Q},
        {"em", SvgUnit::Em},     {"ex", SvgUnit::Ex}, {"ch", SvgUnit::Ch},     {"rem", SvgUnit::Rem},
        {"vw", SvgUnit::Vw},     {"vh", SvgUnit::Vh}, {"vmin", SvgUnit::Vmin}, {"vmax", SvgUnit::Vmax}};
    const QStringView rest = text.mid(kept);
    unit = SvgUnit::None;
    // A plain number has no suffix; the suffixes differ, so the first that matches is the one.
    for (qsizetype i = 0; !rest.isEmpty() && unit == SvgUnit::None && i < qsizetype(std::size(suffixes)); ++i) {
        if (rest == QLatin1String(suffixes[i].first))
            unit = suffixes[i].second;
    }
    value = float(number);
    return true;
}

namespace {

// Millimetres of one absolute unit; 0 for the others.
float absoluteUnitMm(SvgUnit unit, float mmPerPoint)
{
    switch (unit) {
    case SvgUnit::Mm:
        return 1.0f;
    case SvgUnit::Cm:
        return 10.0f;
    case SvgUnit::Q:
        return 0.25f;
    case SvgUnit::In:
        return 25.4f;
    case SvgUnit::Pt:
        return mmPerPoint;
    case SvgUnit::Pc:
        return 12.0f * mmPerPoint;
    default:
        return 0.0f;
    }
}

} // namespace

float SvgUnitScale::lengthToMm(float n, SvgUnit unit) const
{
    const float mm = absoluteUnitMm(unit, mmPerPoint);
    return mm > 0.0f ? n * mm : n * mmPerPixel;
}

float SvgUnitScale::userLength(float n, SvgUnit unit) const
{
    const float mm = absoluteUnitMm(unit, mmPerPoint);
    return mm > 0.0f ? n * mm / mmPerUser : n;
}

float SvgUnitScale::toUser(float n, SvgUnit unit, SvgAxis axis, const SvgLengthBasis& basis) const
{
    const float w = basis.viewportWidth;
    const float h = basis.viewportHeight;
    switch (unit) {
    case SvgUnit::Percent:
        return n / 100.0f
             * (axis == SvgAxis::X ? w : axis == SvgAxis::Y ? h : std::sqrt((w * w + h * h) / 2.0f));
    case SvgUnit::Em:
        return n * basis.fontSize;
    case SvgUnit::Ex:
    case SvgUnit::Ch:
        return n * basis.fontSize / 2.0f;
    case SvgUnit::Rem:
        return n * basis.rootFontSize;
    case SvgUnit::Vw:
        return n / 100.0f * basis.rootWidth;
    case SvgUnit::Vh:
        return n / 100.0f * basis.rootHeight;
    case SvgUnit::Vmin:
        return n / 100.0f * std::min(basis.rootWidth, basis.rootHeight);
    case SvgUnit::Vmax:
        return n / 100.0f * std::max(basis.rootWidth, basis.rootHeight);
    default:
        return userLength(n, unit);
    }
}

float SvgUnitScale::viewportFactor(float n, SvgUnit unit) const
{
    switch (unit) {
    case SvgUnit::None:
    case SvgUnit::Px:
        return mmPerPixel;
    case SvgUnit::Percent:
        return n / 100.0f * mmPerPixel;
    default:
        return lengthToMm(1.0f, unit);
    }
}
