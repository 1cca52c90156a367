#include "canvas/DamageRegion.h"

#include <gtest/gtest.h>

#include <QList>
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

} // namespace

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
