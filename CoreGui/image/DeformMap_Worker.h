#pragma once

#include <QImage>
#include <QPointF>
#include <QThread>

#include <array>

// The deform map of an image on a 33 x 33 grid: point (column c, row r) is
// where the source point (c / 32 x width, r / 32 x height) lands, in target
// pixels. Between grid points the map is bilinear per cell.
struct DeformGrid {
    static constexpr int cells = 32;
    static constexpr int points = cells + 1;

    QPointF& at(int column, int row) { return grid[size_t(column * points + row)]; }
    const QPointF& at(int column, int row) const { return grid[size_t(column * points + row)]; }

    // Stored column by column.
    std::array<QPointF, size_t(points * points)> grid{};
};

// One share of a deform resampling: the target rows firstRow, firstRow +
// rowStep, ... Every worker walks all grid cells in the same order and, within
// each cell's bounding box (clipped to the target), fills the pixels of its
// own rows from the sub-samples that fall inside that cell (sampleQuadPixel);
// a later cell overwrites a pixel an earlier one wrote. Since a row belongs
// to one worker only, no pixel is written by two threads and the result does
// not depend on the number of workers.
class DeformMap_Worker : public QThread
{
public:
    // source is ARGB32; the worker keeps its own copy of the grid.
    DeformMap_Worker(const QImage& source, uchar* targetBits, qsizetype targetStride, QSize targetSize,
                     const DeformGrid& grid, int firstRow, int rowStep);
    void run() override;

private:
    void resampleCell(int column, int row);

    const QImage& source;
    uchar* targetBits;
    qsizetype targetStride;
    QSize targetSize;
    DeformGrid grid;
    int firstRow;
    int rowStep;
};

// The source resampled through the grid into a new transparent ARGB32 target
// of the given size, by workerCount workers (at least 1); null when the
// target is refused (newResampleTarget) or the source is empty.
QImage deformImage(const QImage& source, const DeformGrid& grid, QSize targetSize, int workerCount = 4);
