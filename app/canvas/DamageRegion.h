#pragma once

#include <QRect>
#include <QRegion>

// The part of a picture to paint again, in device pixels. What each change
// covered is kept as a rectangle of its own, so that a shape taken from here
// and dropped there repaints those two places, not the box around both:
// painting again costs every outline that crosses the region, and a long
// outline crosses a large box far more often than two small ones. Past a
// few dozen rectangles they are taken to a grid of tiles (and past that to
// their bounding box), so that weighing an item against it stays cheap.
class DamageRegion
{
public:
    static constexpr int MaxRects = 32;
    static constexpr int Tile = 64;

    void add(const QRect& device);
    bool meets(const QRect& device) const { return !device.isEmpty() && area.intersects(device); }
    bool isEmpty() const { return area.isEmpty(); }
    const QRegion& region() const { return area; }
    void clear() { area = QRegion(); }

private:
    QRegion area;
};
