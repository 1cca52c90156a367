#include "canvas/DrawItem.h"
#include "canvas/PictureRaster.h"

#include "PaintedWhole.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRegion>

#include <atomic>
#include <cmath>

#include <vector>

namespace {

// Items that cross band seams: a filled circle, a long zigzag over the whole
// height, a curve, a picture, tab markers and a dot.
DrawItems seamItems()
{
    DrawItems items;
    const auto outline = [&](const QPainterPath& path, const QColor& colour, bool fill) {
        items.push_back(outlineItem(path, colour, fill, 1.5));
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
    // Long outlines a band or a region meets in part: a closed star, an open
    // line that comes back to its first point before it goes on, and two
    // subpaths, one of them curved.
    QPainterPath star(QPointF(90, 5));
    for (int i = 1; i < 24; ++i)
        star.lineTo(90 + (i % 2 ? 80 : 30) * std::sin(i * M_PI / 12), 50 - (i % 2 ? 45 : 15) * std::cos(i * M_PI / 12));
    star.closeSubpath();
    outline(star, Qt::magenta, false);
    QPainterPath back(QPointF(12, 8));
    for (const QPointF& p : {QPointF(160, 30), QPointF(12, 8), QPointF(150, 95), QPointF(20, 60), QPointF(165, 70),
                             QPointF(40, 97), QPointF(100, 2)})
        back.lineTo(p);
    outline(back, Qt::darkCyan, false);
    QPainterPath pair(QPointF(3, 50));
    for (int i = 1; i < 12; ++i)
        pair.lineTo(3 + i * 15, i % 2 ? 20 : 80);
    pair.moveTo(170, 95);
    pair.cubicTo(QPointF(120, 20), QPointF(60, 120), QPointF(5, 5));
    pair.lineTo(80, 40);
    outline(pair, Qt::darkYellow, false);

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
// holds the picture (one rectangle or several), gives the pixels one painter
// gives, at pixel ratio 1 and 2.
TEST(PictureRaster, BandsOnAnyNumberOfThreadsPaintWhatOnePainterPaints)
{
    const DrawItems items = seamItems();
    const qsizetype count = qsizetype(items.size());
    for (const qreal ratio : {1.0, 2.0}) {
        const QRegion around = QRegion(QRect(QPoint(31, 7) * ratio, QSize(200, 117) * ratio));
        // Three places the picture and its tabs keep out of.
        const QRegion apart = QRegion(QRect(QPoint(3, 3) * ratio, QSize(28, 140) * ratio)) +
                              QRegion(QRect(QPoint(60, 96) * ratio, QSize(80, 40) * ratio)) +
                              QRegion(QRect(QPoint(210, 0) * ratio, QSize(45, 150) * ratio));
        for (const QRegion& clip : {QRegion(), around, apart}) {
            // One painter over the whole image; under a clip, what it paints within the clip.
            const QImage whole = paintedWhole(items, blank(ratio));
            QImage expected = whole;
            if (!clip.isEmpty()) {
                expected = blank(ratio);
                for (const QRect& rect : clip)
                    for (int y = rect.top(); y <= rect.bottom(); ++y)
                        for (int x = rect.left(); x <= rect.right(); ++x)
                            expected.setPixel(x, y, whole.pixel(x, y));
            }
            for (const int threads : {1, 3, 5}) {
                SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", threads " << threads
                                                << ", clip of " << clip.rectCount() << " rectangles");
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

// Tasks with the caller's own work beside them: on any number of threads
// every task runs once and the work is not asked again once it said it is
// done; with no helper the caller does that work first, then every task,
// and is not asked for work once the tasks are done.
TEST(PictureRaster, TasksWithWorkBesideRunOnceAndTheWorkUntilItIsDone)
{
    constexpr int Count = 40;
    constexpr int Parts = 5; // the work beside, in calls
    for (const int threads : {1, 3, 5}) {
        SCOPED_TRACE(threads);
        PictureRaster raster(threads);
        std::vector<std::atomic<int>> runs(Count);
        std::atomic<int> ran{0};
        int calls = 0, spareCalls = 0, ranBeforeWork = 0;
        bool askedAfterDone = false;
        raster.forEach(
            Count,
            [&](int task) {
                ++runs[size_t(task)];
                ++ran;
            },
            [&](bool spare) {
                askedAfterDone = askedAfterDone || calls == Parts;
                ++calls;
                spareCalls += spare ? 1 : 0;
                ranBeforeWork += ran.load();
                return calls < Parts;
            });
        for (int task = 0; task < Count; ++task)
            EXPECT_EQ(runs[size_t(task)].load(), 1) << task;
        EXPECT_FALSE(askedAfterDone);
        EXPECT_LE(calls, Parts);
        if (threads == 1) {
            EXPECT_EQ(calls, Parts);
            EXPECT_EQ(spareCalls, 0);
            EXPECT_EQ(ranBeforeWork, 0);
        }
    }
}

} // namespace
