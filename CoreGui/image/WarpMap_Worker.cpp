#include "image/WarpMap_Worker.h"

#include "image/RowWorkers.h"

WarpMap_Worker::WarpMap_Worker(const QImage& source, uchar* targetBits, qsizetype targetStride, QSize targetSize,
                               const std::array<QPointF, 4>& corners, int firstRow, int rowStep)
    : source(source), targetBits(targetBits), targetStride(targetStride), targetSize(targetSize), quad(corners),
      firstRow(firstRow), rowStep(rowStep)
{
}

void WarpMap_Worker::run()
{
    const QuadSource from{&source, 0.0, 0.0, double(source.width()), double(source.height())};
    for (int y = firstRow; y < targetSize.height(); y += rowStep) {
        auto* row = reinterpret_cast<QRgb*>(targetBits + qsizetype(y) * targetStride);
        for (int x = 0; x < targetSize.width(); ++x)
            sampleQuadPixel(quad, from, x, y, row[x]);
    }
}

QImage warpImage(const QImage& source, const std::array<QPointF, 4>& corners, QSize targetSize, int workerCount)
{
    return resampleByRows<WarpMap_Worker>(source, targetSize, workerCount, corners);
}
