#include "image/ScanlineSampler.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

QImage readableSource(const QImage& source)
{
    switch (source.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBX64:
        return source;
    default:
        return source.hasAlphaChannel() ? source.convertToFormat(QImage::Format_ARGB32)
                                        : source.convertToFormat(QImage::Format_Grayscale8);
    }
}

double catmullRom(double a, double b, double c, double d, double t)
{
    const double t2 = t * t, t3 = t2 * t;
    return ((3 * t3 - 5 * t2 + 2) * b + (2 * t2 - t3 - t) * a + (4 * t2 - 3 * t3 + t) * c + (t3 - t2) * d) / 2.0;
}

} // namespace

ScanlineSampler::ScanlineSampler(const QImage& source) : image(readableSource(source)) {}

void ScanlineSampler::prepare()
{
    centre = QPointF();
    const double m11 = transform[0], m12 = transform[1], m21 = transform[2], m22 = transform[3];
    const double iw = image.width(), ih = image.height();
    for (int k = 0; k < 4; ++k) {
        const double sx = (k & 1) ? 1.0 : -1.0;
        const double sy = (k & 2) ? 1.0 : -1.0;
        const double x = sx * width / 2, y = sy * height / 2;
        localCorners[size_t(k)] = {x, y};
        worldCorners[size_t(k)] = {x * m11 + y * m21 + transform[4], x * m12 + y * m22 + transform[5]};
        pixelCorners[size_t(k)] = {(k & 1) ? iw - 0.5 : -0.5, (k & 2) ? ih - 0.5 : -0.5};
        centre += worldCorners[size_t(k)] / 4.0;
    }
    cosA = std::cos(angle);
    sinA = std::sin(angle);
    if (angle != 0.0) {
        for (QPointF& q : worldCorners) {
            const QPointF d = q - centre;
            q = QPointF(d.x() * cosA - d.y() * sinA, d.x() * sinA + d.y() * cosA) + centre;
        }
    }
    scanMin = scanMax = worldCorners[0];
    for (const QPointF& q : worldCorners) {
        scanMin = {std::min(scanMin.x(), q.x()), std::min(scanMin.y(), q.y())};
        scanMax = {std::max(scanMax.x(), q.x()), std::max(scanMax.y(), q.y())};
    }
    scanSize = scanMax - scanMin;
    const float step = float(interval);
    columns = step > 0 ? int(std::ceil(scanSize.x() / step)) : 0;
    rows = step > 0 ? int(std::ceil(scanSize.y() / step)) : 0;
    // The pixel size comes from the format: bytes per line carry padding.
    bytesPerPixel = std::max(1, image.depth() / 8);
    channelShift = bytesPerPixel >= 4 ? 2 : 0;
    deep = bytesPerPixel == 2 || bytesPerPixel == 8;
    hasAlpha = bytesPerPixel >= 4;
    grey8.assign(size_t(std::max(columns, 0)), 0);
    grey16.assign(deep ? grey8.size() : 0, 0);
    alpha8.assign(hasAlpha && !deep ? grey8.size() : 0, 0);
    alpha16.assign(hasAlpha && deep ? grey8.size() : 0, 0);
    lastColumn = image.width() - 1;
    lastRow = image.height() - 1;
    prepared = true;
}

QPointF ScanlineSampler::toWorld(double x, double y) const
{
    if (angle == 0.0)
        return {x, y};
    const double dx = x - centre.x(), dy = y - centre.y();
    return QPointF(dx * cosA + dy * sinA, -dx * sinA + dy * cosA) + centre;
}

bool ScanlineSampler::lineQuadCrossing(double y, Crossing& start, Crossing& end) const
{
    static constexpr int edges[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
    bool any = false;
    for (const auto& edge : edges) {
        const QPointF& a = worldCorners[size_t(edge[0])];
        const QPointF& b = worldCorners[size_t(edge[1])];
        if ((a.y() > y && b.y() > y) || (a.y() < y && b.y() < y))
            continue;
        const QPointF& pa = pixelCorners[size_t(edge[0])];
        const QPointF& pb = pixelCorners[size_t(edge[1])];
        // An edge lying on the line contributes both of its ends.
        const double ts[2] = {b.y() == a.y() ? 0.0 : (y - a.y()) / (b.y() - a.y()), 1.0};
        for (int k = 0; k < (b.y() == a.y() ? 2 : 1); ++k) {
            const double t = ts[k];
            const Crossing c{a.x() + (b.x() - a.x()) * t, pa.x() + (pb.x() - pa.x()) * t,
                             pa.y() + (pb.y() - pa.y()) * t};
            if (!any || c.x < start.x)
                start = c;
            if (!any || c.x > end.x)
                end = c;
            any = true;
        }
    }
    return any;
}

int ScanlineSampler::pixel(int x, int y, bool alphaChannel) const
{
    x = std::clamp(x, 0, lastColumn);
    y = std::clamp(y, 0, lastRow);
    const uchar* line = image.constScanLine(y);
    const int index = (x << channelShift) + (alphaChannel ? 3 : 0);
    if (deep)
        return reinterpret_cast<const quint16*>(line)[index];
    return line[index];
}

template <typename T>
void ScanlineSampler::sampleRow(int row, int interpolation, std::vector<T>& grey, std::vector<T>& alpha, int& first,
                                int& end, QPointF& worldStart, QPointF& worldEnd, bool& crossed)
{
    constexpr int maxValue = std::numeric_limits<T>::max();
    const float step = float(interval);
    // Lines and samples sit in the middle of their interval, so that at angle 0
    // they fall on pixel centres instead of blending neighbouring pixels.
    const double y = (row + 0.5) * double(step) + scanMin.y();
    Crossing a, b;
    crossed = lineQuadCrossing(y, a, b);
    if (!crossed)
        return;
    const double offset = (a.x - scanMin.x()) / step;
    first = int(std::round(offset));
    const float n = float((b.x - a.x) / step);
    const double du = (b.u - a.u) / n, dv = (b.v - a.v) / n;
    double u = a.u + du * (first - offset + 0.5);
    double v = a.v + dv * (first - offset + 0.5);
    int column = first;
    const bool withAlpha = !alpha.empty();
    for (double x = a.x; x < b.x && column < columns; x += step, ++column, u += du, v += dv) {
        if (column < 0)
            continue;
        for (int channel = 0; channel < (withAlpha ? 2 : 1); ++channel) {
            const bool isAlpha = channel == 1;
            const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
            const double fu = u - std::floor(u), fv = v - std::floor(v);
            int value = 0;
            switch (interpolation) {
            case Nearest:
                value = pixel(int(u + 0.5), int(v + 0.5), isAlpha);
                break;
            case Bilinear: {
                const qint64 fx = qint64(fu * 32767), fy = qint64(fv * 32767);
                const qint64 p00 = pixel(x0, y0, isAlpha), p10 = pixel(x0 + 1, y0, isAlpha);
                const qint64 p01 = pixel(x0, y0 + 1, isAlpha), p11 = pixel(x0 + 1, y0 + 1, isAlpha);
                const qint64 top = p00 + (((p10 - p00) * fx) >> 15);
                const qint64 bottom = p01 + (((p11 - p01) * fx) >> 15);
                value = int(top + (((bottom - top) * fy) >> 15));
                break;
            }
            case Cosine: {
                const double wx = (1 - std::cos(fu * std::numbers::pi)) / 2;
                const double wy = (1 - std::cos(fv * std::numbers::pi)) / 2;
                const double top = pixel(x0, y0, isAlpha) * (1 - wx) + pixel(x0 + 1, y0, isAlpha) * wx;
                const double bottom = pixel(x0, y0 + 1, isAlpha) * (1 - wx) + pixel(x0 + 1, y0 + 1, isAlpha) * wx;
                value = int(std::round(wy * bottom + (1 - wy) * top));
                break;
            }
            default: {
                double r[4];
                for (int j = 0; j < 4; ++j)
                    r[j] = catmullRom(pixel(x0 - 1, y0 - 1 + j, isAlpha), pixel(x0, y0 - 1 + j, isAlpha),
                                      pixel(x0 + 1, y0 - 1 + j, isAlpha), pixel(x0 + 2, y0 - 1 + j, isAlpha), fu);
                value = int(std::round(catmullRom(r[0], r[1], r[2], r[3], fv)));
                break;
            }
            }
            (isAlpha ? alpha : grey)[size_t(column)] = T(std::clamp(value, 0, maxValue));
        }
    }
    end = column;
    worldStart = toWorld(a.x, y);
    worldEnd = toWorld(b.x, y);
}

void ScanlineSampler::sampleRow8(int row, ScanlineHandler* handler, int interpolation)
{
    QElapsedTimer timer;
    timer.start();
    int first = 0, end = 0;
    QPointF from, to;
    bool crossed = false;
    sampleRow(row, interpolation, grey8, alpha8, first, end, from, to, crossed);
    total += timer.nsecsElapsed();
    if (crossed && handler)
        handler->processRow8(rows - row - 1, grey8.data(), alpha8.empty() ? nullptr : alpha8.data(), first, end,
                             from, to);
}

void ScanlineSampler::sampleRow16(int row, ScanlineHandler* handler, int interpolation)
{
    QElapsedTimer timer;
    timer.start();
    int first = 0, end = 0;
    QPointF from, to;
    bool crossed = false;
    sampleRow(row, interpolation, grey16, alpha16, first, end, from, to, crossed);
    total += timer.nsecsElapsed();
    if (crossed && handler)
        handler->processRow16(rows - row - 1, grey16.data(), alpha16.empty() ? nullptr : alpha16.data(), first, end,
                              from, to);
}

void ScanlineSampler::run(ScanlineHandler* handler, int interpolation)
{
    total = 0;
    if (!prepared)
        prepare();
    interpolation = std::clamp(interpolation, 0, 3);
    if (image.isNull())
        return;
    for (int i = 0; i < rows; ++i) {
        if (deep)
            sampleRow16(i, handler, interpolation);
        else
            sampleRow8(i, handler, interpolation);
    }
}
