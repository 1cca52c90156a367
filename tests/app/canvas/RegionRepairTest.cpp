#include "canvas/DamageRegion.h"
#include "canvas/DrawItem.h"
#include "canvas/PictureRaster.h"
#include "canvas/RegionRepair.h"

#include "PaintedWhole.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <random>

namespace {

const QSize Canvas(320, 200);

constexpr qreal Scale = 1.25; // widget pixels a unit

// Long polylines across the canvas among small circles (some filled) and
// long curves, in a random order: enough of them that the repair sorts them
// into the bands in several runs.
DrawItems crossingItems()
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(2.0, 254.0), y(2.0, 158.0), r(1.0, 9.0);
    const QList<QColor> colours{Qt::black, Qt::blue, QColor(200, 30, 30, 140), Qt::darkGreen};
    std::vector<DrawItem> items;
    for (int i = 0; i < 400; ++i) {
        QPainterPath circle;
        const double radius = r(random);
        circle.addEllipse(QPointF(x(random), y(random)), radius, radius);
        items.push_back(outlineItem(circle, colours[i % colours.size()], i % 7 == 0, Scale));
    }
    for (int i = 0; i < 60; ++i) {
        QPainterPath polyline(QPointF(x(random), y(random)));
        for (int p = 1; p < 12; ++p)
            polyline.lineTo(x(random), y(random));
        if (i % 5 == 0)
            polyline.closeSubpath();
        items.push_back(outlineItem(polyline, colours[i % colours.size()], false, Scale));
    }
    for (int i = 0; i < 6; ++i) {
        QPainterPath curves(QPointF(x(random), y(random)));
        for (int p = 0; p < 8; ++p)
            curves.cubicTo(QPointF(x(random), y(random)), QPointF(x(random), y(random)), QPointF(x(random), y(random)));
        items.push_back(outlineItem(curves, Qt::magenta, false, Scale));
    }
    std::shuffle(items.begin(), items.end(), random);
    return DrawItems(items.begin(), items.end());
}

QImage blank(qreal ratio)
{
    QImage image(Canvas * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

// The region a drop of these polylines adds (their tiles), as the picture
// makes it.
QRegion tilesOf(const DrawItems& items, const std::vector<int>& polylines, const QImage& image)
{
    DamageRegion damage;
    int seen = 0;
    for (const DrawItem& item : items) {
        if (!item.straight)
            continue;
        if (std::find(polylines.cbegin(), polylines.cend(), seen++) != polylines.cend())
            damage.addOutline(item.reach.points, item.reach.kinds, image.devicePixelRatio(), 2.0, image.rect());
    }
    return damage.region();
}

// Painting the picture's items again within a region of many rectangles,
// where it was cleared, gives the picture painted whole again pixel for pixel
// (inside the region the same pixels, outside it nothing touched twice): the
// tiles of one polyline and of several, rectangles of any size (rows taller
// than a band, rows of one pixel), at pixel ratio 1 and 2, on one thread and
// on several.
TEST(RegionRepair, ARegionPaintedAgainIsThePicturePaintedWhole)
{
    const DrawItems items = crossingItems();
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage whole = paintedWhole(items, blank(ratio));
        QRegion ragged;
        for (int i = 0; i < 40; ++i)
            ragged += QRect(QPoint(i * 37 % 300, i * 23 % 190) * ratio, QSize(3 + i * 7 % 50, 1 + i * 11 % 90) * ratio);
        struct Case {
            const char* what;
            QRegion region;
        };
        const QList<Case> cases{{"one polyline's tiles", tilesOf(items, {0}, whole)},
                                {"several polylines' tiles", tilesOf(items, {3, 17, 40, 59}, whole)},
                                {"ragged rectangles", ragged}};
        for (const Case& c : cases) {
            ASSERT_GT(c.region.rectCount(), 8) << c.what;
            for (const int threads : {1, 3}) {
                SCOPED_TRACE(testing::Message() << c.what << ", ratio " << ratio << ", threads " << threads);
                QImage repaired = whole;
                {
                    QPainter clear(&repaired);
                    clear.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
                    clear.setClipRegion(c.region);
                    clear.setCompositionMode(QPainter::CompositionMode_Source);
                    clear.fillRect(repaired.rect(), Qt::white);
                }
                ASSERT_NE(repaired, whole);
                PictureRaster raster(threads);
                RegionRepair::paint(repaired, c.region, true, items, 0, qsizetype(items.size()), raster);
                EXPECT_EQ(repaired, whole);
            }
        }
    }
}

} // namespace
