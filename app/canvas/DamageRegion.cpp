#include "canvas/DamageRegion.h"

namespace {

// The rectangle grown outwards to whole tiles.
QRect toTiles(const QRect& r)
{
    const auto down = [](int v) { return (v >= 0 ? v : v - DamageRegion::Tile + 1) / DamageRegion::Tile * DamageRegion::Tile; };
    const int left = down(r.left());
    const int top = down(r.top());
    const int right = down(r.right()) + DamageRegion::Tile - 1;
    const int bottom = down(r.bottom()) + DamageRegion::Tile - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

void DamageRegion::add(const QRect& device)
{
    if (device.isEmpty())
        return;
    area += device;
    if (area.rectCount() <= MaxRects)
        return;
    QRegion tiled;
    for (const QRect& r : area)
        tiled += toTiles(r);
    area = tiled.rectCount() <= 2 * MaxRects ? tiled : QRegion(tiled.boundingRect());
}
