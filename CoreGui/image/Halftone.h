#pragma once

#include <QImage>
#include <QThread>

struct DitherTables;

// Halftone screen: round dots on a grid of cells of cellSize pixels turned by
// angleDegrees, alternate cells growing black and white dots so that mid grey
// forms a checkerboard. Grey 255 is always white, 0 always black. The rows
// are split into three bands: two on worker threads, one on the caller's.
QImage runHalftone(const DitherTables& tables, const QImage& grey, float cellSize, float angleDegrees);

// One band of the halftone rows. The workers share the source read-only and
// write disjoint rows of the output, which the caller joins before use.
class HT_Worker : public QThread
{
public:
    HT_Worker(const QImage& source, uchar* outputBits, qsizetype outputStride, float cellSize, float angleDegrees, int band, int bandCount);
    void run() override;

private:
    const QImage& source;
    uchar* outputBits;
    qsizetype outputStride;
    float cosA;
    float sinA;
    float cellSize;
    int band;
    int bandCount;
};
