#include "render/TargetImage.h"

#include "shapes/BitmapShape.h"
#include "cutsettings/CutSetting.h"
#include "shapes/path/PathShape.h"

#include <QPainter>

#include <cmath>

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
    canvas.fill(negative ? QColor(0, 0, 0, 0) : QColor(255, 255, 255, 0));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setTransform(transform);
    painter.drawImage(0, 0, source);
    return canvas;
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
