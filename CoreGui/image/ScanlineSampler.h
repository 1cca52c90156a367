#pragma once

#include <QImage>
#include <QPointF>

#include <array>
#include <vector>

// Receives the sampled rows of a ScanlineSampler. Samples first .. end - 1 of
// the buffers are valid; the world points are where the row starts and ends.
class ScanlineHandler
{
public:
    virtual ~ScanlineHandler() = default;
    virtual void processRow16(int row, const quint16* grey, const quint16* alpha, int first, int end,
                              QPointF worldStart, QPointF worldEnd) = 0;
    virtual void processRow8(int row, const uchar* grey, const uchar* alpha, int first, int end,
                             QPointF worldStart, QPointF worldEnd) = 0;
};

// Resamples a bitmap along parallel lines one interval apart at any angle,
// without rendering a rotated copy: each line is crossed with the bitmap's
// footprint and the source is sampled between the crossings. Used for the
// 3-D slices of image layers. Calling thread only.
class ScanlineSampler
{
public:
    enum Interpolation { Nearest = 0, Bilinear, Cosine, Bicubic };

    // Takes a copy of the image; 8- and 16-bit grey and 32- and 64-bit
    // colour are read as they are, other formats as 8-bit grey.
    explicit ScanlineSampler(const QImage& source);

    // Samples every row in order and hands it to the handler (none: sample only).
    void run(ScanlineHandler* handler, int interpolation);
    void prepare();
    void sampleRow8(int row, ScanlineHandler* handler, int interpolation);
    void sampleRow16(int row, ScanlineHandler* handler, int interpolation);

    // Inputs.
    QImage image;
    double transform[6] = {1, 0, 0, 1, 0, 0}; // m11, m12, m21, m22, dx, dy: the bitmap's world transform
    double width = 0.0;                       // mm; the local rectangle is centred on the origin
    double height = 0.0;
    double angle = 0.0; // radians
    double interval = 0.1;

    // Derived by prepare.
    std::array<QPointF, 4> localCorners{};
    std::array<QPointF, 4> worldCorners{}; // rotated so that the lines are horizontal
    std::array<QPointF, 4> pixelCorners{};
    QPointF centre;
    QPointF scanMin;
    QPointF scanMax;
    QPointF scanSize;
    int columns = 0;
    int rows = 0;
    int bytesPerPixel = 1;
    int channelShift = 0;
    bool deep = false;
    bool hasAlpha = false;
    int lastColumn = 0;
    int lastRow = 0;
    bool prepared = false;
    qint64 total = 0; // nanoseconds spent sampling

private:
    struct Crossing {
        double x = 0.0;
        double u = 0.0;
        double v = 0.0;
    };
    bool lineQuadCrossing(double y, Crossing& start, Crossing& end) const;
    QPointF toWorld(double x, double y) const;
    // Channel value (grey or alpha) of a pixel clamped into the image.
    int pixel(int x, int y, bool alphaChannel) const;
    template <typename T>
    void sampleRow(int row, int interpolation, std::vector<T>& grey, std::vector<T>& alpha, int& first, int& end,
                   QPointF& worldStart, QPointF& worldEnd, bool& crossed);

    double cosA = 1.0;
    double sinA = 0.0;
    std::vector<uchar> grey8;
    std::vector<uchar> alpha8;
    std::vector<quint16> grey16;
    std::vector<quint16> alpha16;
};
