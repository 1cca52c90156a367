#include "NearLines.h"

#include "canvas/DamageRegion.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QRegion>


namespace {

// The tiles (DamageRegion::Tile square, from the origin) that a rectangle touches.
QRegion tilesOf(const QRect& r)
{
    const int t = DamageRegion::Tile;
    const int left = r.left() / t, top = r.top() / t, right = r.right() / t, bottom = r.bottom() / t;
    return QRegion(left * t, top * t, (right - left + 1) * t, (bottom - top + 1) * t);
}

// Small places spread over a picture of 1920 x 1080 device pixels, a column of them at a time.
QList<QRect> scattered(int count, int columnStep)
{
    QList<QRect> places;
    for (int i = 0; i < count; ++i)
        places.append(QRect(40 + (i % 8) * columnStep, 30 + (i / 8) * 130, 12 + i % 5, 9 + i % 7));
    return places;
}

// Places side by side in one row of equal height: as many rectangles of a region.
QList<QRect> row(int count)
{
    QList<QRect> places;
    for (int i = 0; i < count; ++i)
        places.append(QRect(10 + i * 58, 100, 20, 12));
    return places;
}

QByteArray lineKinds(int count)
{
    QByteArray kinds(count, char(QPainterPath::LineToElement));
    kinds[0] = char(QPainterPath::MoveToElement);
    return kinds;
}

} // namespace

// A long outline adds the tiles its lines pass within the margin, not its
// box, which a line across the picture fills nearly whole; a curve adds its
// control points' box.
TEST(DamageRegion, AnOutlineAddsTheTilesItsElementsPass)
{
    const QRect picture(0, 0, 1920, 1080);
    constexpr double margin = 3.0;
    struct Case {
        const char* what;
        QList<QPointF> points; // widget pixels
        QByteArray kinds;
        qreal scale;
        QRegion within; // what the region may hold, device pixels
        QRegion holds;  // what it must hold
    };
    const QList<QPointF> diagonal{{20, 20}, {300, 180}, {700, 400}, {1100, 650}, {1500, 900}, {1890, 1060}};
    const QList<QPointF> zigzag{{10, 500}, {400, 20}, {800, 1000}, {1200, 30}, {1600, 990}, {1900, 40}};
    QList<QPointF> zigzagAtTwo;
    for (const QPointF& p : zigzag)
        zigzagAtTwo.append(p * 0.5); // at pixel ratio 2, the same device pixels
    const QList<QPointF> curve{{100, 100}, {150, 40}, {260, 300}, {300, 120}};
    QByteArray curveKinds = lineKinds(4);
    curveKinds[1] = char(QPainterPath::CurveToElement);
    curveKinds[2] = curveKinds[3] = char(QPainterPath::CurveToDataElement);
    // Within the margin of a line, sampled a pixel apart and rounded; within a tile and the margin.
    const int beside = int(margin) - 1, half = DamageRegion::Tile + int(margin) + 2;
    const QList<Case> cases = {
        {"a diagonal line across the picture", diagonal, lineKinds(6), 1.0, nearLines(diagonal, half),
         nearLines(diagonal, beside)},
        {"a zigzag across it", zigzag, lineKinds(6), 1.0, nearLines(zigzag, half), nearLines(zigzag, beside)},
        {"the zigzag at pixel ratio 2", zigzagAtTwo, lineKinds(6), 2.0, nearLines(zigzag, half),
         nearLines(zigzag, beside)},
        {"a curve", curve, curveKinds, 1.0, QRegion(QRect(90, 30, 230, 290)), QRegion(QRect(100, 40, 200, 260))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamageRegion damage;
        ASSERT_TRUE(damage.addOutline(c.points, c.kinds, c.scale, margin, picture));
        const QRegion region = damage.region();
        EXPECT_TRUE(c.holds.intersected(picture).subtracted(region).isEmpty()) << "a pixel beside a line is left out";
        EXPECT_TRUE(region.subtracted(c.within).isEmpty()) << "tiles far from every line";
        EXPECT_TRUE(region.subtracted(picture).isEmpty()) << "beyond the picture";
        const QPointF middle = (c.points[0] + c.points[1]) * (0.5 * c.scale);
        EXPECT_TRUE(damage.meets(QRect(middle.toPoint(), QSize(2, 2))));
        EXPECT_FALSE(damage.meets(QRect(1800, 100, 4, 4))) << "far from every line";
        EXPECT_LE(damage.areaWithin(picture), qint64(picture.width()) * picture.height() / 3);
    }
}

// Past the outlines' lines it marks (a change of tens of thousands of long
// outlines in one frame), an outline is refused whole, and its caller adds its box.
TEST(DamageRegion, OutlinesPastTheLinesKeptAreRefused)
{
    DamageRegion damage;
    const QList<QPointF> line{{10, 10}, {20, 30}};
    int taken = 0;
    while (damage.addOutline(line, lineKinds(2), 1.0, 3.0, QRect(0, 0, 100, 100)))
        ++taken;
    EXPECT_EQ(taken, DamageRegion::MaxOutlineLines / 2);
    const QRegion before = damage.region();
    EXPECT_FALSE(damage.addOutline({{50, 50}, {90, 90}}, lineKinds(2), 1.0, 3.0, QRect(0, 0, 100, 100)));
    EXPECT_EQ(damage.region(), before);
    damage.clear();
    EXPECT_TRUE(damage.addOutline(line, lineKinds(2), 1.0, 3.0, QRect(0, 0, 100, 100))) << "cleared, it marks again";
}

// What changed is painted again, and only there: a few places as they are,
// many (a drag of tens of thousands of shapes) as the tiles they touch, never
// the box around them all, which would repaint every long outline crossing it.
TEST(DamageRegion, HoldsEachPlaceAndOnlyItsTiles)
{
    struct Case {
        const char* what;
        QList<QRect> places;
        bool exact; // the region is the places themselves, not their tiles
    };
    const QList<Case> cases = {
        {"a shape's two places, far apart", {QRect(10, 10, 30, 20), QRect(1500, 900, 30, 20)}, true},
        {"as many places as are kept apart", row(DamageRegion::MaxRects), true},
        {"more places than are kept apart", row(DamageRegion::MaxRects + 1), false},
        {"many places over the whole picture", scattered(60, 240), false},
        // The grid grows wider once it has rows: they are laid out again.
        {"many places, then some further right and down",
         scattered(DamageRegion::MaxRects + 1, 20) + QList<QRect>{QRect(1500, 20, 8, 8), QRect(1900, 1060, 10, 10)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamageRegion damage;
        QRegion places, tiles;
        for (const QRect& r : c.places) {
            damage.add(r);
            places += r;
            tiles += tilesOf(r);
        }
        const QRegion region = damage.region();
        EXPECT_TRUE(places.subtracted(region).isEmpty()) << "a changed place is left out";
        EXPECT_TRUE(region.subtracted(c.exact ? places : tiles).isEmpty()) << "painted again beyond the places";
        for (const QRect& r : c.places)
            EXPECT_TRUE(damage.meets(r));
        EXPECT_FALSE(damage.meets(QRect(1000, 500, 4, 4))) << "a place nothing changed at";
    }
}

// Cleared, it holds nothing, and what comes after is kept apart again.
TEST(DamageRegion, ClearedHoldsNothing)
{
    DamageRegion damage;
    for (const QRect& r : scattered(60, 240))
        damage.add(r);
    damage.clear();
    EXPECT_TRUE(damage.isEmpty());
    EXPECT_TRUE(damage.region().isEmpty());
    damage.add(QRect(10, 10, 5, 5));
    EXPECT_EQ(damage.region(), QRegion(10, 10, 5, 5));
}
