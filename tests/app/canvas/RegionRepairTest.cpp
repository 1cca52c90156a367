#include "canvas/DamageRegion.h"
#include "canvas/DrawItem.h"
#include "canvas/PictureRaster.h"
#include "canvas/RegionRepair.h"

#include "PaintedWhole.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cmath>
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

// Lines of every slope (level, upright, diagonal and between, each way),
// long ones across the canvas and short ones ending inside a band's rows,
// capped and not, over a few circles.
DrawItems linesOfEverySlope()
{
    std::vector<DrawItem> items;
    for (int i = 0; i < 30; ++i) {
        QPainterPath circle;
        circle.addEllipse(QPointF(9.0 + i * 37 % 240, 7.0 + i * 23 % 150), 2.0 + i % 5, 2.0 + i % 5);
        items.push_back(outlineItem(circle, Qt::black, false, Scale));
    }
    const QPointF centre(128.3, 80.6);
    for (int angle = 0; angle < 36; ++angle) {
        const double turn = angle * M_PI / 18.0;
        const QPointF way(std::cos(turn), std::sin(turn));
        for (const double length : {2.3, 17.0, 61.0, 150.0}) {
            const QPointF from = centre + QPointF((angle * 13) % 40 - 20.0, (angle * 7) % 30 - 15.0);
            QPainterPath line(from);
            line.lineTo(from + way * length);
            if (length < 20.0) // a short bend: a polyline of two lines ending between rows
                line.lineTo(from + way * length + QPointF(way.y(), -way.x()) * 5.0);
            items.push_back(outlineItem(line, angle % 3 ? Qt::blue : QColor(200, 30, 30, 140), false, Scale));
        }
    }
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

// The tiles a drop of a polyline through these points (widget pixels) adds.
QRegion tilesAlong(const QList<QPointF>& points, const QImage& image)
{
    QByteArray kinds(points.size(), char(QPainterPath::LineToElement));
    kinds[0] = char(QPainterPath::MoveToElement);
    DamageRegion damage;
    damage.addOutline(points, kinds, image.devicePixelRatio(), 2.0, image.rect());
    return damage.region();
}

// Painting the picture's items again within a region of many rectangles,
// where it was cleared, gives the picture painted whole again pixel for pixel
// (inside the region the same pixels, outside it nothing touched twice): the
// tiles of one polyline and of several, rectangles of any size (rows taller
// than a band, rows of one pixel), rows of many runs, a staircase of rows
// each a pixel further on, a comb of upright teeth; over crossing polylines
// among circles and curves, and over lines of every slope; at pixel ratio 1
// and 2, on one thread and on several.
TEST(RegionRepair, ARegionPaintedAgainIsThePicturePaintedWhole)
{
    const QList<std::pair<const char*, DrawItems>> drawings{{"crossing polylines", crossingItems()},
                                                             {"lines of every slope", linesOfEverySlope()}};
    for (const auto& [drawing, items] : drawings)
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage whole = paintedWhole(items, blank(ratio));
        QRegion ragged, runs, staircase, comb;
        for (int i = 0; i < 40; ++i)
            ragged += QRect(QPoint(i * 37 % 300, i * 23 % 190) * ratio, QSize(3 + i * 7 % 50, 1 + i * 11 % 90) * ratio);
        for (int row = 0; row < 12; ++row)
            for (int run = 0; run < 14; ++run)
                runs += QRect(QPoint(run * 22 + row % 3 * 5, row * 15) * ratio, QSize(9 + run % 4, 7 + row % 2 * 6) * ratio);
        for (int y = 0; y < int(190 * ratio); ++y)
            staircase += QRect(int(10 + y * 1.4) % int(290 * ratio), y, int(6 + y % 11), 1);
        for (int tooth = 0; tooth < 30; ++tooth)
            comb += QRect(QPoint(tooth * 10 + 2, tooth % 4 * 9) * ratio, QSize(4, 160 - tooth % 5 * 20) * ratio);
        struct Case {
            const char* what;
            QRegion region;
        };
        QList<QPointF> zigzag, shallow;
        for (int k = 0; k < 9; ++k) {
            zigzag.append(QPointF(4.0 + 39.0 * k, k % 2 ? 190.0 : 6.0 + k));
            shallow.append(QPointF(k % 2 ? 300.0 - 4.0 * k : 10.0 + 3.0 * k, 3.0 + 24.0 * k));
        }
        QList<Case> cases{{"a zigzag's tiles", tilesAlong(zigzag, whole)},
                          {"a shallow zigzag's tiles", tilesAlong(shallow, whole)},
                          {"ragged rectangles", ragged},
                          {"rows of many runs", runs},
                          {"a staircase of one-pixel rows", staircase},
                          {"a comb of upright teeth", comb}};
        if (items.size() > 400) // the crossing polylines: a drop of theirs
            cases += {{"one polyline's tiles", tilesOf(items, {0}, whole)},
                      {"several polylines' tiles", tilesOf(items, {3, 17, 40, 59}, whole)}};
        for (const Case& c : cases) {
            ASSERT_GT(c.region.rectCount(), 8) << c.what;
            for (const int threads : {1, 3}) {
                SCOPED_TRACE(testing::Message() << drawing << ", " << c.what << ", ratio " << ratio << ", threads "
                                                << threads);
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
