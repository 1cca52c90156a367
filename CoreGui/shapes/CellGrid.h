#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <climits>
#include <cmath>

// N x N cells over a rectangle made one millimetre wider and taller, so that
// points on its far edges fall in the last cells. A cell's number is
// column + row * N. Columns and rows of points outside may lie outside
// [0, N); a quotient that does not fit an int counts as the smallest int.
class CellGrid
{
public:
    CellGrid() = default; // no cells
    CellGrid(const Rect2& area, int perAxis); // no cells below 1

    // A block of cells, empty when a last is below its first.
    struct Span {
        int firstColumn = 0;
        int lastColumn = -1;
        int firstRow = 0;
        int lastRow = -1;
        bool contains(int column, int row) const
        {
            return column >= firstColumn && column <= lastColumn && row >= firstRow && row <= lastRow;
        }
    };

    // Defined here, so that they inline: an index files and finds every
    // vertex of a drawing through them, millions of calls a job.
    int column(float x) const { return cellIndex((x - region.x) / width); }
    int row(float y) const { return cellIndex((y - region.y) / height); }
    bool holds(int column, int row) const { return column >= 0 && column < side && row >= 0 && row < side; }
    // The number of the cell that holds p, -1 outside the grid.
    int cellOf(const Point2& p) const;
    // The cells of the square of half-size r around p.
    Span around(const Point2& p, float r) const;
    // The cells the rectangle overlaps.
    Span overlapping(const Rect2& rect) const;

    int perAxis() const { return side; }
    const Rect2& area() const { return region; }
    float cellWidth() const { return width; }
    float cellHeight() const { return height; }

private:
    static int cellIndex(float q)
    {
        return std::isfinite(q) && q >= float(INT_MIN) && q < float(INT_MAX) ? int(q) : INT_MIN;
    }

    Rect2 region;
    float width = 0.0f;
    float height = 0.0f;
    int side = 0;
};
