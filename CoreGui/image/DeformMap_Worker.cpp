#include "image/DeformMap_Worker.h"

#include "image/BilinearQuad.h"
#include "image/RowWorkers.h"

#include <algorithm>
#include <cmath>

DeformMap_Worker::DeformMap_Worker(const QImage& source, uchar* targetBits, qsizetype targetStride,
                                   QSize targetSize, const DeformGrid& grid, int firstRow, int rowStep)
    : source(source), targetBits(targetBits), targetStride(targetStride), targetSize(targetSize), grid(grid),
      firstRow(firstRow), rowStep(rowStep)
{
}

void DeformMap_Worker::run()
{
    for (int row = 0; row < DeformGrid::cells; ++row)
        for (int column = 0; column < DeformGrid::cells; ++column)
            resampleCell(column, row);
}

void DeformMap_Worker::resampleCell(int column, int row)
{
    const std::array<QPointF, 4> corners{grid.at(column, row), grid.at(column + 1, row),
                                         grid.at(column + 1, row + 1), grid.at(column, row + 1)};
    double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPointF& p : corners) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // The whole box of the cell, clipped to the target; every pixel it
    // overlaps may hold a sample of the cell.
    const double width = targetSize.width();
    const double height = targetSize.height();
    const int x0 = int(std::clamp(std::floor(minX), 0.0, width));
    const int x1 = int(std::clamp(std::ceil(maxX), 0.0, width));
    const int y0 = int(std::clamp(std::floor(minY), 0.0, height));
    const int y1 = int(std::clamp(std::ceil(maxY), 0.0, height));
    if (x0 >= x1 || y0 >= y1)
        return;
    const BilinearQuad quad(corners);
    const QuadSource from{&source, double(column), double(row), double(source.width()) / DeformGrid::cells,
                          double(source.height()) / DeformGrid::cells};
    // The first of this worker's rows at or below y0.
    const int firstY = y0 + ((firstRow - y0) % rowStep + rowStep) % rowStep;
    for (int y = firstY; y < y1; y += rowStep) {
        auto* line = reinterpret_cast<QRgb*>(targetBits + qsizetype(y) * targetStride);
        for (int x = x0; x < x1; ++x)
            sampleQuadPixel(quad, from, x, y, line[x]);
    }
}

QImage deformImage(const QImage& source, const DeformGrid& grid, QSize targetSize, int workerCount)
{
    return resampleByRows<DeformMap_Worker>(source, targetSize, workerCount, grid);
}
