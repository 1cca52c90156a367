#pragma once

#include "geometry/Rect2.h"

#include <QImage>

#include <gtest/gtest.h>
#include <QPointF>
#include <QRect>

#include <cmath>
#include <vector>

// Ink of two renderings of one drawing at 10 pixels per millimetre: ours
// (the shape renderer) against a Debian tool's (rsvg-convert), compared by
// the box of their ink and by the ink of one farther than 2 pixels from the
// other's.
namespace inkcompare {

constexpr float kPixelsPerMm = 10.0f;
constexpr int kBoundsTolerance = 2;
constexpr int kDilation = 2;

using InkMask = std::vector<std::vector<bool>>;

// Dark, mostly opaque pixels.
inline bool isInk(QRgb pixel)
{
    return qAlpha(pixel) >= 64 && qGray(pixel) < 160;
}

struct Ink {
    InkMask mask;
    QRect box;
    qint64 count = 0;
};

inline Ink emptyInk(const QSize& size)
{
    return {InkMask(size.height(), std::vector<bool>(size.width(), false)), {}, 0};
}

inline void addInk(Ink& ink, int x, int y)
{
    if (y < 0 || y >= int(ink.mask.size()) || x < 0 || x >= int(ink.mask[0].size()) || ink.mask[y][x])
        return;
    ink.mask[y][x] = true;
    ink.box = ink.box.united(QRect(x, y, 1, 1));
    ++ink.count;
}

inline Ink inkOf(const QImage& image)
{
    Ink ink = emptyInk(image.size());
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (isInk(argb.pixel(x, y)))
                addInk(ink, x, y);
    return ink;
}

// Our render placed on the page: document millimetres (y up) to page pixels,
// the page's top-left corner at the document point origin.
inline Ink inkOnPage(const QImage& render, const Rect2& area, const QSize& page, const QPointF& origin = {})
{
    Ink ink = emptyInk(page);
    const QImage argb = render.convertToFormat(QImage::Format_ARGB32);
    for (int j = 0; j < argb.height(); ++j)
        for (int i = 0; i < argb.width(); ++i) {
            if (!isInk(argb.pixel(i, j)))
                continue;
            const double mmX = area.x + (i + 0.5) / argb.width() * area.w;
            const double mmY = area.y + area.h - (j + 0.5) / argb.height() * area.h;
            addInk(ink, int(std::floor((mmX - origin.x()) * kPixelsPerMm)),
                   int(std::floor((origin.y() - mmY) * kPixelsPerMm)));
        }
    return ink;
}

// Ink of a that lies farther than the dilation from any ink of b.
inline qint64 inkAwayFrom(const Ink& a, const Ink& b)
{
    qint64 away = 0;
    const int h = int(a.mask.size());
    const int w = h ? int(a.mask[0].size()) : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a.mask[y][x])
                continue;
            bool near = false;
            for (int dy = -kDilation; dy <= kDilation && !near; ++dy)
                for (int dx = -kDilation; dx <= kDilation && !near; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    near = yy >= 0 && yy < h && xx >= 0 && xx < w && b.mask[yy][xx];
                }
            away += near ? 0 : 1;
        }
    return away;
}

// Intersection over union of two inks of one page size.
inline double inkIoU(const Ink& a, const Ink& b)
{
    qint64 both = 0, either = 0;
    for (size_t y = 0; y < a.mask.size(); ++y)
        for (size_t x = 0; x < a.mask[y].size(); ++x) {
            both += a.mask[y][x] && b.mask[y][x];
            either += a.mask[y][x] || b.mask[y][x];
        }
    return either ? double(both) / double(either) : 0.0;
}

// A reference rendering of a page against our render (covering area, in
// document millimetres) placed with the page's top-left corner at origin:
// the ink boxes within the bounds tolerance, and under 1 % of the ink
// farther than the dilation from the other's.
inline void expectSameInk(const QImage& reference, const QImage& ours, const Rect2& area, const QPointF& origin = {})
{
    const Ink theirs = inkOf(reference);
    const Ink mine = inkOnPage(ours, area, reference.size(), origin);
    ASSERT_GT(theirs.count, 0);
    ASSERT_GT(mine.count, 0);
    EXPECT_NEAR(mine.box.left(), theirs.box.left(), kBoundsTolerance);
    EXPECT_NEAR(mine.box.top(), theirs.box.top(), kBoundsTolerance);
    EXPECT_NEAR(mine.box.right(), theirs.box.right(), kBoundsTolerance);
    EXPECT_NEAR(mine.box.bottom(), theirs.box.bottom(), kBoundsTolerance);
    const qint64 differing = inkAwayFrom(mine, theirs) + inkAwayFrom(theirs, mine);
    EXPECT_LT(double(differing) / double(mine.count + theirs.count), 0.01)
        << differing << " of " << mine.count << " + " << theirs.count << " ink pixels differ";
}

} // namespace inkcompare
