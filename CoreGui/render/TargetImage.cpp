#include "render/TargetImage.h"

#include "shapes/BitmapShape.h"
#include "cutsettings/CutSetting.h"
#include "shapes/path/PathShape.h"

#include "base/LargePages.h"
#include "image/ImageDither.h"
#include "image/OneBitRow.h"

#include <QPainter>

#include <opencv2/core.hpp>

#include <cmath>

namespace {

QColor canvasFill(bool negative)
{
    return negative ? QColor(0, 0, 0, 0) : QColor(255, 255, 255, 0);
}

// An 8-bit matrix header over the image's pixels (no copy).
cv::Mat matrixOver(const QImage& image, int channels)
{
    return cv::Mat(image.height(), image.width(), CV_8UC(channels), const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

// A grey canvas of the fill with the placed part of the source copied in.
QImage copyGrey(const QImage& source, const QPoint& at, const QRect& placed, const QSize& size, bool negative)
{
    QImage grey(size, QImage::Format_Grayscale8);
    if (grey.isNull())
        return grey;
    adviseLargePages(grey.bits(), grey.sizeInBytes());
    grey.fill(uint(canvasFill(negative).blue()));
    if (placed.isEmpty())
        return grey;
    const cv::Rect from(placed.x() - at.x(), placed.y() - at.y(), placed.width(), placed.height());
    cv::Mat to = matrixOver(grey, 1)(cv::Rect(placed.x(), placed.y(), placed.width(), placed.height()));
    if (source.format() == QImage::Format_Grayscale8)
        matrixOver(source, 1)(from).copyTo(to);
    else
        cv::extractChannel(matrixOver(source, 4)(from), to, 0);
    return grey;
}

} // namespace

Rect2 outlineBoundsIn(BitmapShape* shape, const XForm& map)
{
    PathShape* outline = shape->GetPath();
    Rect2 box;
    for (qsizetype i = 0; outline && i < outline->verts.size(); ++i) {
        const Point2 p = map.map(outline->verts.at(i).pos());
        if (i == 0)
            box = Rect2(p);
        else
            box.include(p);
    }
    return box;
}

QTransform targetImageTransform(const XForm& map, const QSize& source, double width, double height)
{
    const QTransform t = map.toQTransform();
    const QRectF c = t.mapRect(QRectF(0, 0, source.width(), source.height()));
    if (c.width() <= 0.0 || c.height() <= 0.0)
        return QTransform();
    QTransform m = QImage::trueMatrix(t * QTransform::fromScale(width / c.width(), height / c.height()),
                                      source.width(), source.height());
    // Whole target pixels: a fractional offset would blur every edge.
    m.translate(-(m.dx() - std::trunc(m.dx())), -(m.dy() - std::trunc(m.dy())));
    return m;
}

QImage paintTargetCanvas(const QImage& source, const QTransform& transform, const QSize& size, QImage::Format format,
                         bool negative, bool smooth)
{
    QImage canvas(size, format);
    if (canvas.isNull())
        return canvas;
    adviseLargePages(canvas.bits(), canvas.sizeInBytes());
    canvas.fill(canvasFill(negative));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setTransform(transform);
    painter.drawImage(0, 0, source);
    return canvas;
}

bool paintsAsCopy(const QImage& source, const QTransform& transform)
{
    const QImage::Format f = source.format();
    return (f == QImage::Format_Grayscale8 || f == QImage::Format_RGB32) && transform.type() <= QTransform::TxTranslate
        && transform.dx() == std::trunc(transform.dx()) && transform.dy() == std::trunc(transform.dy());
}

GreyCanvas copyGreyCanvas(const QImage& source, const QTransform& transform, const QSize& size, bool negative)
{
    if (size.isEmpty())
        return GreyCanvas();
    const QPoint at(int(transform.dx()), int(transform.dy()));
    const QRect placed = QRect(at, source.size()) & QRect(QPoint(), size);
    const bool fills = source.format() == QImage::Format_Grayscale8 && source.size() == size && at.isNull();
    GreyCanvas out{fills ? source : copyGrey(source, at, placed, size, negative),
                   newOneBitImage(size.width(), size.height())};
    if (out.isNull())
        return GreyCanvas();
    for (int y = placed.top(); y <= placed.bottom(); ++y)
        setOneBitRun(out.mask.scanLine(y), placed.left(), placed.right() + 1);
    return out;
}

int greyWhiteLevel(const CutSetting& layer)
{
    const SubLayer& sub = layer.ConstParams();
    if (sub.enableLaser1)
        return sub.minPower == 0.0f ? 255 : 254;
    if (sub.enableLaser2)
        return sub.minPower2 == 0.0f ? 255 : 254;
    return 254;
}
