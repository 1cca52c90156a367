#include "camera/alignment/MarkerOrder.h"

#include "messages/MessageBoxes.h"

#include <QCoreApplication>

#include <cmath>

namespace {
constexpr int kMarkerCount = 4;
constexpr int kMarkerReachDivisor = 32;
} // namespace

bool markersInNumberedOrder(const QList<QPointF>& p)
{
    if (p.size() != kMarkerCount)
        return false;
    int positive = 0;
    for (int i = 0; i < kMarkerCount; ++i) {
        const QPointF in = p[i] - p[(i + kMarkerCount - 1) % kMarkerCount];
        const QPointF out = p[(i + 1) % kMarkerCount] - p[i];
        positive += (in.x() * out.y() - in.y() * out.x()) >= 0.0 ? 1 : 0;
    }
    return positive == 0 || positive == kMarkerCount;
}

int markerWithinReach(const QList<QPointF>& points, const QPointF& point, int imageWidth)
{
    const int reach = imageWidth / kMarkerReachDivisor;
    for (int k = 0; k < points.size(); ++k) {
        const QPointF d = points[k] - point;
        if (std::hypot(d.x(), d.y()) < reach)
            return k;
    }
    return -1;
}

void warnMarkersOutOfOrder(QWidget* parent)
{
    showWarningMessage(QCoreApplication::translate("AlignCamera", "Marker order incorrect?"),
                       QCoreApplication::translate("AlignCamera",
                                                   "It appears you have clicked the markers out of order.\nYou will "
                                                   "need to redo this and click them in numbered order."),
                       false, false, parent);
}
