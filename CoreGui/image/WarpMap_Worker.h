#pragma once

#include "image/BilinearQuad.h"

#include <QImage>
#include <QPointF>
#include <QThread>

#include <array>

// One share of a four-corner warp of an image: the target rows firstRow,
// firstRow + rowStep, ... Every pixel of those rows takes the average of its
// sub-samples that fall inside the quadrilateral (sampleQuadPixel); the rest
// stay as they are (transparent). Workers share the source read-only and
// write disjoint rows of the target through its raw rows.
class WarpMap_Worker : public QThread
{
public:
    // corners: where the source's top-left, top-right, bottom-right and
    // bottom-left corners lie in the target, in pixels. source is ARGB32.
    WarpMap_Worker(const QImage& source, uchar* targetBits, qsizetype targetStride, QSize targetSize,
                   const std::array<QPointF, 4>& corners, int firstRow, int rowStep);
    void run() override;

private:
    const QImage& source;
    uchar* targetBits;
    qsizetype targetStride;
    QSize targetSize;
    BilinearQuad quad;
    int firstRow;
    int rowStep;
};

// The source warped onto the quadrilateral corners (as for WarpMap_Worker) in
// a new transparent ARGB32 target of the given size, by workerCount workers
// (at least 1); null when the target is refused (newResampleTarget) or the
// source is empty.
QImage warpImage(const QImage& source, const std::array<QPointF, 4>& corners, QSize targetSize, int workerCount = 4);
