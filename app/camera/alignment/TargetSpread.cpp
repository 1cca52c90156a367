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

namespace {

double spanOf(const QList<QPointF>& points, QSizeF whole)
{
    const QRectF box = extentOf(points);
    return std::min(box.width() / whole.width(), box.height() / whole.height());
}

int percent(double share)
{
    return int(share * 100.0);
}

} // namespace

void TargetSpread::measurePicture(const QList<QPointF>& matchedCorners, QSize picture)
{
    if (picture.width() > 0 && picture.height() > 0)
        pictureSpan = spanOf(matchedCorners, QSizeF(picture));
}

void TargetSpread::measureBed(const QList<QPointF>& matchedCornersMm, QSizeF bed)
{
    if (bed.width() > 0.0 && bed.height() > 0.0)
        bedSpan = spanOf(matchedCornersMm, bed);
}

double TargetSpread::share() const
{
    if (pictureSpan < 0.0 && bedSpan < 0.0)
        return 1.0;
    return std::max(pictureSpan, bedSpan);
}

QString TargetSpread::spanText() const
{
    if (bedSpan < 0.0)
        return QCoreApplication::translate("TargetSpread", "%1% of the picture").arg(percent(pictureSpan));
    if (pictureSpan < 0.0)
        return QCoreApplication::translate("TargetSpread", "%1% of the bed").arg(percent(bedSpan));
    return QCoreApplication::translate("TargetSpread", "%1% of the picture and %2% of the bed")
        .arg(percent(pictureSpan))
        .arg(percent(bedSpan));
}

QString TargetSpread::reason() const
{
    if (enough())
        return {};
    if (covered < 4)
        return QCoreApplication::translate("TargetSpread",
                                           "Next needs tags from every quarter of the target (%1 of 4 so far): show "
                                           "the whole target to the camera.")
            .arg(covered);
    return QCoreApplication::translate("TargetSpread",
                                       "Next needs a larger target: its tags span %1, at least %2% of either is "
                                       "needed to align the rest of the bed. Use a larger target.")
        .arg(spanText())
        .arg(percent(leastShare));
}

QString TargetSpread::warning() const
{
    if (!enough() || share() >= fairShare)
        return {};
    return QCoreApplication::translate("TargetSpread",
                                       "The target's tags span only %1: the alignment will be less exact away from "
                                       "them. A target spanning %2% of either aligns the whole bed better.")
        .arg(spanText())
        .arg(percent(fairShare));
}

QString TargetSpread::tagsDetectedText(int tags, const TargetSpread& spread)
{
    const QString count = QCoreApplication::translate("TargetSpread", "%1 Tags Detected").arg(tags);
    if (tags <= 3)
        return count;
    const QString more = spread.enough() ? spread.warning() : spread.reason();
    return more.isEmpty() ? count : count + QLatin1Char('\n') + more;
}
