#pragma once

#include "image/ScanlineSampler.h"

class BitmapShape;
class PathShape;

// Thresholds each sampled row and writes every run of dark samples as one
// line segment (power factor 1.0) into the output path: the tracer of a 3-D
// slice at one grey level.
class SLH_Threshold_ToPath : public ScanlineHandler
{
public:
    void processRow16(int row, const quint16* grey, const quint16* alpha, int first, int end, QPointF worldStart,
                      QPointF worldEnd) override;
    void processRow8(int row, const uchar* grey, const uchar* alpha, int first, int end, QPointF worldStart,
                     QPointF worldEnd) override;

    qint64 total = 0; // nanoseconds
    quint8 threshold8 = 128;
    bool invert = false; // burn the light side instead
    quint16 threshold16 = 32768;
    bool bidirectional = false;
    bool reverse = false; // the current row runs right to left
    PathShape* output = nullptr; // not owned

private:
    template <typename T>
    void processRow(const T* grey, const T* alpha, int first, int end, QPointF worldStart, QPointF worldEnd,
                    int threshold, int alphaHalf);
};

// One 3-D slice of the bitmap: its processed image sampled bilinearly along
// lines at angleDegrees, interval mm apart, burned where darker than the
// 16-bit level (lighter when the layer is negative). A new path owned by the
// caller, with the bitmap's layer, the scan output flag and the scan angle.
PathShape* scanImageSlice(BitmapShape* bitmap, float angleDegrees, float interval, bool bidirectional,
                          int threshold16);
