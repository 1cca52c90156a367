#include "camera/alignment/TargetSpread.h"

#include <QCoreApplication>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A tag this close to a middle line (a share of the target's side) is on it.
constexpr double middleBand = 1.0 / 8.0;

QRectF extentOf(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return {};
    QPointF low = points.first();
    QPointF high = low;
    for (const QPointF& p : points) {
        low = QPointF(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
        high = QPointF(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
    }
    return QRectF(low, high);
}

} // namespace

TargetSpread::TargetSpread(const QList<QPointF>& matched, const QList<QPointF>& targetTags)
{
    const QRectF target = extentOf(targetTags);
    if (!(target.width() > 0.0) || !(target.height() > 0.0))
        return;
    const QPointF centre = target.center();
    const double bandX = target.width() * middleBand;
    const double bandY = target.height() * middleBand;
    std::array<bool, 4> quarter{};
    for (const QPointF& p : matched) {
        const double dx = p.x() - centre.x();
        const double dy = p.y() - centre.y();
        if (std::abs(dx) < bandX || std::abs(dy) < bandY)
            continue;
        quarter[size_t((dx > 0 ? 1 : 0) + (dy > 0 ? 2 : 0))] = true;
    }
    for (bool q : quarter)
        covered += q ? 1 : 0;
}

QString TargetSpread::reason() const
{
    if (enough())
        return {};
    return QCoreApplication::translate("TargetSpread",
                                       "Next needs tags from every quarter of the target (%1 of 4 so far): show the "
                                       "whole target to the camera.")
        .arg(covered);
}

QString TargetSpread::tagsDetectedText(int tags, const TargetSpread& spread)
{
    const QString count = QCoreApplication::translate("TargetSpread", "%1 Tags Detected").arg(tags);
    return tags > 3 && !spread.enough() ? count + QLatin1Char('\n') + spread.reason() : count;
}
