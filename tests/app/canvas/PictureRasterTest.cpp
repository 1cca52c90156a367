#include "canvas/DrawItem.h"
#include "canvas/PictureRaster.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

namespace {

// Items that cross band seams: a filled circle, a long zigzag over the whole
// height, a curve, a picture, tab markers and a dot.
DrawItems seamItems()
{
    DrawItems items;
    const auto outline = [&](const QPainterPath& path, const QColor& colour, bool fill) {
        DrawItem item;
        item.kind = DrawItem::Kind::Outline;
        item.colour = colour;
        item.outline = path;
        item.fill = fill;
        item.toWidget = QTransform::fromScale(1.5, 1.5);
        items.push_back(item);
    };
    QPainterPath circle;
    circle.addEllipse(QPointF(60, 50), 35, 35);
    outline(circle, Qt::blue, true);
    QPainterPath zigzag(QPointF(5, 2));
    for (int i = 1; i < 40; ++i)
        zigzag.lineTo(5 + i * 4.3, i % 2 ? 97 : 3);
    outline(zigzag, Qt::red, false);
    QPainterPath curve(QPointF(10, 90));
    curve.cubicTo(QPointF(60, -30), QPointF(120, 140), QPointF(170, 10));
    outline(curve, Qt::darkGreen, false);

    DrawItem picture;
    picture.kind = DrawItem::Kind::Bitmap;
    picture.picture = QImage(17, 23, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 17; ++x)
            picture.picture.setPixel(x, y, qRgb(x * 15, y * 11, 128));
    picture.pictureSize = QSizeF(40, 55);
    picture.toWidget = QTransform().translate(150, 20).rotate(17);
    picture.tabs = {QPointF(40, 74), QPointF(200, 75.5)};
    items.push_back(picture);

    DrawItem dot;
    dot.kind = DrawItem::Kind::Dot;
    dot.colour = Qt::black;
    dot.dot = QPointF(100, 50);
    dot.toWidget = QTransform::fromScale(1.5, 1.5);
    items.push_back(dot);
    for (DrawItem& item : items)
        item.measure();
    return items;
}

QImage blank(qreal ratio)
{
    QImage image(QSize(260, 150) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

// Painting in bands on any number of threads, whole or under a clip that
// holds the picture, gives the pixels one painter gives, at pixel ratio 1 and 2.
TEST(PictureRaster, BandsOnAnyNumberOfThreadsPaintWhatOnePainterPaints)
{
    const DrawItems items = seamItems();
    const qsizetype count = qsizetype(items.size());
    for (const qreal ratio : {1.0, 2.0}) {
        for (const QRect& clip : {QRect(), QRect(QPoint(31, 7) * ratio, QSize(200, 117) * ratio)}) {
            // One painter over the whole image; under a clip, what it paints within the clip.
            QImage whole = blank(ratio);
            {
                QPainter painter(&whole);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                for (const DrawItem& item : items)
                    item.paint(painter);
            }
            QImage expected = whole;
            if (!clip.isEmpty()) {
                expected = blank(ratio);
                for (int y = clip.top(); y <= clip.bottom(); ++y)
                    for (int x = clip.left(); x <= clip.right(); ++x)
                        expected.setPixel(x, y, whole.pixel(x, y));
            }
            for (const int threads : {1, 3, 5}) {
                SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", threads " << threads
                                                << (clip.isEmpty() ? ", whole" : ", clipped"));
                PictureRaster raster(threads);
                QImage image = blank(ratio);
                raster.paintRange(image, clip, true, items, 0, count);
                EXPECT_EQ(image, expected);
                // The same raster again: a second call on its waiting threads.
                QImage again = blank(ratio);
                raster.paintRange(again, clip, true, items, 0, count);
                EXPECT_EQ(again, expected);
            }
        }
    }
}

} // namespace
