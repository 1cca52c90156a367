#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRegion>

#include <vector>

// The part of a picture to paint again, in device pixels. What each change
// covered is kept as a rectangle of its own, so that a shape taken from here
// and dropped there repaints those two places, not the box around both:
// painting again costs every outline that crosses the region, and a long
// outline crosses a large box far more often than two small ones. A long
// outline adds the tiles its elements pass, not its box (a polyline across
// the view has a box of nearly all of it). Past a few dozen rectangles, or
// with an outline's tiles, the region is a grid of small tiles and its rows'
// runs (a drag of tens of thousands of shapes adds one rectangle each, in one
// frame), which it weighs an item against in constant time.
class DamageRegion
{
public:
    static constexpr int MaxRects = 32;
    static constexpr int Tile = 16;
    // The outlines' lines whose tiles are marked, together: past them an
    // outline adds its box, so that one change of many outlines stays cheap.
    static constexpr int MaxOutlineLines = 4096;

    void add(const QRect& device);
    // The tiles within `limit` that a stroke along the outline's elements
    // (`points` times `scale` in device pixels, `kinds` the QPainterPath
    // element types) may touch within `margin` device pixels of them; a curve
    // by its control points' box. False, with nothing added, past the outline
    // lines kept: the caller then adds its box.
    bool addOutline(const QList<QPointF>& points, const QByteArray& kinds, qreal scale, double margin,
                    const QRect& limit);
    bool meets(const QRect& device) const;
    // About how many of the rectangle's pixels the region holds (tiles counted whole).
    qint64 areaWithin(const QRect& device) const;
    bool isEmpty() const { return region().isEmpty(); }
    // The region: its rectangles sorted by rows, then columns.
    const QRegion& region() const;
    void clear();

private:
    void becomeTiled();
    void mark(const QRect& device);
    void markTiles(int left, int top, int right, int bottom);
    void markLine(const QPointF& a, const QPointF& b, double margin, const QRect& limit);
    // The tiles set in columns [left, right] of rows [top, bottom].
    int tilesWithin(int left, int top, int right, int bottom) const;
    void refresh() const;

    mutable QRegion area;       // the rectangles while they are few; then the tiles' runs
    bool tiled = false;
    std::vector<char> tiles;    // rows of `columns` tiles
    int columns = 0;
    int outlineLines = 0;
    mutable std::vector<int> sums; // tiles set above and left of each corner, (rows + 1) x (columns + 1)
    mutable bool areaStale = false; // tiles were marked since `area` and `sums` were made of them
};
