#pragma once

#include <QRect>
#include <QRegion>

#include <vector>

// The part of a picture to paint again, in device pixels. What each change
// covered is kept as a rectangle of its own, so that a shape taken from here
// and dropped there repaints those two places, not the box around both:
// painting again costs every outline that crosses the region, and a long
// outline crosses a large box far more often than two small ones. Past a
// few dozen rectangles they are marked on a grid of tiles instead (a drag
// of tens of thousands of shapes adds one each, in one frame), and the
// region is the tiles' rows (or, past twice as many rectangles, their
// bounding box), so that weighing an item against it stays cheap.
class DamageRegion
{
public:
    static constexpr int MaxRects = 32;
    static constexpr int Tile = 64;

    void add(const QRect& device);
    bool meets(const QRect& device) const { return !device.isEmpty() && region().intersects(device); }
    bool isEmpty() const { return area.isEmpty() && !tiled; }
    const QRegion& region() const;
    void clear();

private:
    void mark(const QRect& device);

    mutable QRegion area;       // the rectangles while they are few; then the tiles' region
    bool tiled = false;
    std::vector<char> tiles;    // rows of `columns` tiles
    int columns = 0;
    mutable bool areaStale = false; // tiles were marked since `area` was made of them
};
