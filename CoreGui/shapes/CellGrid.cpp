#include "shapes/CellGrid.h"

#include <algorithm>

CellGrid::CellGrid(const Rect2& area, int perAxis) : region(area), side(std::max(0, perAxis))
{
    if (side > 0) {
        width = (area.w + 1.0f) / float(side);
        height = (area.h + 1.0f) / float(side);
    }
}

int CellGrid::cellOf(const Point2& p) const
{
    const int c = column(p.x);
    const int r = row(p.y);
    return holds(c, r) ? c + r * side : -1;
}

CellGrid::Span CellGrid::around(const Point2& p, float r) const
{
    return {std::max(0, column(p.x - r)), std::min(cellIndex(std::ceil((p.x + r - region.x) / width)), side - 1),
            std::max(0, row(p.y - r)), std::min(cellIndex(std::ceil((p.y + r - region.y) / height)), side - 1)};
}

CellGrid::Span CellGrid::overlapping(const Rect2& rect) const
{
    return {std::max(0, column(rect.x)), std::min(column(rect.x + rect.w), side - 1), std::max(0, row(rect.y)),
            std::min(row(rect.y + rect.h), side - 1)};
}
