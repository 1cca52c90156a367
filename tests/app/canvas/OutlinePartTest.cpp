#include "canvas/DrawItem.h"
#include "canvas/OutlinePart.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

namespace {

struct Outline {
    const char* what;
    std::function<QPainterPath()> make;
};

// Long outlines over a 300 x 200 image at 1.5 pixels a unit: open and closed,
// lines and curves, and an open one that passes its first point again.
QList<Outline> outlines()
{
    return {
        {"zigzag", [] {
             QPainterPath p(QPointF(4, 3));
             for (int i = 1; i < 30; ++i)
                 p.lineTo(4 + i * 6.5, i % 2 ? 128 : 3);
             return p;
         }},
        {"closed star", [] {
             QPainterPath p(QPointF(100, 2));
             for (int i = 1; i < 24; ++i)
                 p.lineTo(100 + (i % 2 ? 90 : 30) * std::sin(i * M_PI / 12), 66 - (i % 2 ? 64 : 20) * std::cos(i * M_PI / 12));
             p.closeSubpath();
             return p;
         }},
        {"back through its start", [] {
             QPainterPath p(QPointF(12, 8));
             for (const QPointF& q : {QPointF(180, 30), QPointF(12, 8), QPointF(170, 120), QPointF(20, 60),
                                      QPointF(190, 70), QPointF(40, 127), QPointF(110, 2)})
                 p.lineTo(q);
             return p;
         }},
        {"curves in two subpaths", [] {
             QPainterPath p(QPointF(3, 60));
             for (int i = 1; i < 12; ++i)
                 p.cubicTo(QPointF(3 + i * 17 - 10, 0), QPointF(3 + i * 17 - 5, 130), QPointF(3 + i * 17, i % 2 ? 20 : 100));
             p.moveTo(195, 125);
             p.cubicTo(QPointF(120, 20), QPointF(60, 140), QPointF(5, 5));
             p.lineTo(90, 40);
             p.lineTo(195, 125);
             return p;
         }},
    };
}

// The item of the outline at 1.5 widget pixels a unit, as the canvas prepares it.
DrawItem itemOf(const QPainterPath& outline)
{
    DrawItem item;
    item.kind = DrawItem::Kind::Outline;
    item.colour = QColor(20, 40, 200);
    item.outline = outline;
    item.toWidget = QTransform::fromScale(1.5, 1.5);
    item.measure();
    return item;
}

// The item painted under a clip of the area, in part (given the area) or whole.
QImage paintedIn(const DrawItem& item, const QRect& area, bool inPart)
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    item.paint(painter, false, inPart ? QRectF(area) : QRectF());
    return image;
}

const QList<QRect> areas{QRect(140, 90, 24, 18), QRect(0, 0, 30, 200), QRect(200, 170, 100, 30),
                         QRect(280, 0, 20, 20)};

// A long outline painted in the part near an area strokes every pixel of
// the area as the whole outline does.
TEST(OutlinePart, PaintsTheAreaAsTheWholeOutline)
{
    for (const Outline& outline : outlines()) {
        const DrawItem item = itemOf(outline.make());
        ASSERT_FALSE(item.reach.isEmpty()) << outline.what << " is painted in parts";
        for (const QRect& area : areas) {
            SCOPED_TRACE(testing::Message() << outline.what << ", area at " << area.x() << ", " << area.y());
            EXPECT_EQ(paintedIn(item, area, true), paintedIn(item, area, false));
        }
    }
}

// The part near a small area hands on fewer elements than the outline has.
TEST(OutlinePart, ASmallAreaTakesFewerElements)
{
    for (const Outline& outline : outlines()) {
        SCOPED_TRACE(outline.what);
        const DrawItem item = itemOf(outline.make());
        int handed = 0;
        const OutlinePart::Sink count{
            [&](const std::vector<QLineF>& lines) { handed += int(lines.size()); },
            [&](const QPainterPath& part) { handed += part.elementCount() - 1; },
            [&](const QPainterPath& part) { handed += part.elementCount() - 1; }};
        EXPECT_TRUE(OutlinePart::near(item.outline, item.reach, QRectF(areas.first()), count));
        EXPECT_LT(handed, item.outline.elementCount() / 2);
    }
}

} // namespace
