#include "canvas/DamageRegion.h"

#include <algorithm>

void DamageRegion::add(const QRect& device)
{
    if (device.isEmpty())
        return;
    if (tiled) {
        mark(device);
        return;
    }
    area += device;
    if (area.rectCount() <= MaxRects)
        return;
    tiled = true;
    for (const QRect& r : area)
        mark(r);
}

void DamageRegion::mark(const QRect& device)
{
    // Device pixels are never negative here: the picture's own rectangle holds them.
    const int left = std::max(0, device.left()) / Tile;
    const int top = std::max(0, device.top()) / Tile;
    const int right = std::max(0, device.right()) / Tile;
    const int bottom = std::max(0, device.bottom()) / Tile;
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

const QRegion& DamageRegion::region() const
{
    if (!tiled || !areaStale)
        return area;
    // Each row's runs of tiles; past twice the rectangles kept exactly, their bounding box.
    QRegion rows;
    const int rowCount = columns > 0 ? int(tiles.size()) / columns : 0;
    for (int y = 0; y < rowCount; ++y) {
        for (int x = 0; x < columns;) {
            if (!tiles[size_t(y) * size_t(columns) + size_t(x)]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < columns && tiles[size_t(y) * size_t(columns) + size_t(x)])
                ++x;
            rows += QRect(from * Tile, y * Tile, (x - from) * Tile, Tile);
        }
    }
    area = rows.rectCount() <= 2 * MaxRects ? rows : QRegion(rows.boundingRect());
    areaStale = false;
    return area;
}

void DamageRegion::clear()
{
    area = QRegion();
    tiled = false;
    tiles.clear();
    columns = 0;
    areaStale = false;
}
