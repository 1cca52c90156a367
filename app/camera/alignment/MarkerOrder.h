#pragma once

#include <QList>
#include <QPointF>

class QWidget;

// The rules of four markers clicked by hand in numbered order, shared by the
// alignment procedures and the four-mark dialog.

// The turn at every corner of p0 p1 p2 p3 has the same sense (either
// winding): false for a crossing (bow-tie) order. Exactly four points.
bool markersInNumberedOrder(const QList<QPointF>& points);
// The first marker closer to point than imageWidth / 32 (integer division),
// which a double-click there moves; -1 when none is.
int markerWithinReach(const QList<QPointF>& points, const QPointF& point, int imageWidth);
// "Marker order incorrect?": the markers must be clicked again, in numbered order.
void warnMarkersOutOfOrder(QWidget* parent);
