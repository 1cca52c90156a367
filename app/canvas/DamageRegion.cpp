#include "canvas/DamageRegion.h"

#include "canvas/LineSpan.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

void DamageRegion::add(const QRect& device)
{
    if (device.isEmpty())
        return;
    if (tiled) {
        mark(device);
        return;
    }
    area += device;
    if (area.rectCount() > MaxRects)
        becomeTiled();
}

void DamageRegion::becomeTiled()
{
    if (tiled)
        return;
    tiled = true;
    const QRegion kept = area;
    for (const QRect& r : kept)
        mark(r);
    areaStale = true;
}

bool DamageRegion::addOutline(const QList<QPointF>& points, const QByteArray& kinds, qreal scale, double margin,
                              const QRect& limit)
{
    const int count = int(std::min(points.size(), kinds.size()));
    if (count == 0 || limit.isEmpty())
        return true;
    if (outlineLines + count > MaxOutlineLines)
        return false;
    outlineLines += count;
    becomeTiled();
    for (int i = 1; i < count; ++i) {
        if (kinds[i] == char(QPainterPath::MoveToElement))
            continue;
        if (kinds[i] != char(QPainterPath::CurveToElement)) {
            markLine(points[i - 1] * scale, points[i] * scale, margin, limit);
            continue;
        }
        // A curve lies within its control points' box.
        const int last = std::min(i + 2, count - 1);
        double left = points[i - 1].x(), right = left, top = points[i - 1].y(), bottom = top;
        for (int k = i; k <= last; ++k) {
            left = std::min(left, points[k].x());
            right = std::max(right, points[k].x());
            top = std::min(top, points[k].y());
            bottom = std::max(bottom, points[k].y());
        }
        left *= scale;
        right *= scale;
        top *= scale;
        bottom *= scale;
        const QRectF box(QPointF(left - margin, top - margin), QPointF(right + margin, bottom + margin));
        mark(box.toAlignedRect().intersected(limit));
        i = last;
    }
    return true;
}

void DamageRegion::markLine(const QPointF& a, const QPointF& b, double margin, const QRect& limit)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return;
    // Each row of tiles the line passes within the margin of: the stretch of
    // it at those heights, widened by the margin, marks its columns there.
    const double top = std::max(std::min(a.y(), b.y()) - margin, double(limit.top()));
    const double bottom = std::min(std::max(a.y(), b.y()) + margin, double(limit.bottom()));
    const double left = std::max(std::min(a.x(), b.x()) - margin, double(limit.left()));
    const double right = std::min(std::max(a.x(), b.x()) + margin, double(limit.right()));
    if (top > bottom || left > right)
        return;
    const int firstRow = int(top) / Tile, lastRow = int(bottom) / Tile;
    for (int row = firstRow; row <= lastRow; ++row) {
        // A pixel of the row spans [y, y + 1): the line's points within the margin of it.
        const double from = double(row * Tile) - margin - 1.0, to = double((row + 1) * Tile) + margin;
        double t0 = 0.0, t1 = 1.0;
        if (!lineSpanWithin(a, b, -1e300, from, 1e300, to, t0, t1))
            continue;
        const double x0 = a.x() + t0 * (b.x() - a.x()), x1 = a.x() + t1 * (b.x() - a.x());
        const double low = std::max(std::min(x0, x1) - margin - 1.0, double(limit.left()));
        const double high = std::min(std::max(x0, x1) + margin, double(limit.right()));
        if (low > high)
            continue;
        markTiles(int(low) / Tile, row, int(high) / Tile, row);
    }
}

void DamageRegion::mark(const QRect& device)
{
    if (device.isEmpty())
        return;
    // Device pixels are never negative here: the picture's own rectangle holds them.
    markTiles(std::max(0, device.left()) / Tile, std::max(0, device.top()) / Tile, std::max(0, device.right()) / Tile,
              std::max(0, device.bottom()) / Tile);
}

void DamageRegion::markTiles(int left, int top, int right, int bottom)
{
    if (right >= columns) {
        // Wider: the rows are laid out again at the new width.
        const int wider = right + 1;
        const size_t rowCount = columns > 0 ? tiles.size() / size_t(columns) : 0;
        std::vector<char> grown(size_t(wider) * rowCount, 0);
        for (size_t row = 0; row < rowCount; ++row)
            std::copy_n(tiles.begin() + ptrdiff_t(row * size_t(columns)), columns,
                        grown.begin() + ptrdiff_t(row * size_t(wider)));
        tiles.swap(grown);
        columns = wider;
    }
    if (size_t(bottom + 1) * size_t(columns) > tiles.size())
        tiles.resize(size_t(bottom + 1) * size_t(columns), 0);
    for (int y = top; y <= bottom; ++y)
        std::fill_n(tiles.begin() + ptrdiff_t(size_t(y) * size_t(columns) + size_t(left)), right - left + 1, char(1));
    areaStale = true;
}

void DamageRegion::refresh() const
{
    if (!tiled || !areaStale)
        return;
    const int rowCount = columns > 0 ? int(tiles.size()) / columns : 0;
    // Each row's runs of tiles, in the order a region keeps its rectangles.
    std::vector<QRect> runs;
    sums.assign(size_t(rowCount + 1) * size_t(columns + 1), 0);
    const size_t stride = size_t(columns + 1);
    for (int y = 0; y < rowCount; ++y) {
        const char* row = tiles.data() + size_t(y) * size_t(columns);
        int inRow = 0;
        for (int x = 0; x < columns; ++x) {
            inRow += row[x];
            sums[size_t(y + 1) * stride + size_t(x + 1)] = sums[size_t(y) * stride + size_t(x + 1)] + inRow;
        }
        for (int x = 0; x < columns;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < columns && row[x])
                ++x;
            runs.emplace_back(from * Tile, y * Tile, (x - from) * Tile, Tile);
        }
    }
    area = QRegion();
    area.setRects(runs.data(), int(runs.size()));
    areaStale = false;
}

const QRegion& DamageRegion::region() const
{
    refresh();
    return area;
}

int DamageRegion::tilesWithin(int left, int top, int right, int bottom) const
{
    const int rowCount = columns > 0 ? int(tiles.size()) / columns : 0;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, columns - 1);
    bottom = std::min(bottom, rowCount - 1);
    if (left > right || top > bottom)
        return 0;
    const size_t stride = size_t(columns + 1);
    const auto at = [&](int x, int y) { return sums[size_t(y) * stride + size_t(x)]; };
    return at(right + 1, bottom + 1) - at(left, bottom + 1) - at(right + 1, top) + at(left, top);
}

bool DamageRegion::meets(const QRect& device) const
{
    if (device.isEmpty())
        return false;
    if (!tiled)
        return area.intersects(device);
    refresh();
    return tilesWithin(device.left() / Tile, device.top() / Tile, device.right() / Tile, device.bottom() / Tile) > 0;
}

qint64 DamageRegion::areaWithin(const QRect& device) const
{
    if (device.isEmpty())
        return 0;
    if (!tiled) {
        qint64 inside = 0;
        for (const QRect& rect : area) {
            const QRect both = rect.intersected(device);
            inside += qint64(both.width()) * both.height();
        }
        return inside;
    }
    refresh();
    const qint64 count =
        tilesWithin(device.left() / Tile, device.top() / Tile, device.right() / Tile, device.bottom() / Tile);
    return std::min(count * Tile * Tile, qint64(device.width()) * device.height());
}

void DamageRegion::clear()
{
    area = QRegion();
    tiled = false;
    tiles.clear();
    columns = 0;
    outlineLines = 0;
    sums.clear();
    areaStale = false;
}
