#include "canvas/DrawItem.h"
#include "canvas/HairlineRaster.h"

#include "PaintedWhole.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

struct Line {
    const char* what;
    QPointF from, to;
    bool capFrom, capTo;
};

// Lines over a 260 x 150 image: every direction, ends between pixels and on
// their centres, capped and not, ends beyond the image and far beyond it.
const QList<Line> lines{
    {"shallow to the right", {3.2, 10.7}, {250.6, 61.3}, true, true},
    {"steep upwards", {40.4, 148.9}, {61.1, 1.3}, true, false},
    {"level on pixel centres", {5.5, 20.5}, {90.5, 20.5}, false, true},
    {"diagonal to the left", {230.25, 5.75}, {90.75, 145.25}, false, false},
    {"upright", {120.5, 2.0}, {120.5, 140.0}, true, true},
    {"from beyond the image", {-400.0, -90.0}, {700.0, 260.0}, true, true},
    {"far beyond at both ends", {-1e9, 40.0}, {1e9, 90.0}, false, false},
};

const QColor pen(20, 40, 200);

QImage blank()
{
    QImage image(260, 150, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// A white 260 x 150 widget pixel image at the pixel ratio.
QImage blankAt(qreal ratio)
{
    QImage image(QSize(260, 150) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    image.setDevicePixelRatio(ratio);
    return image;
}

int draw(QImage& image, const Line& line, const QRect& clip)
{
    HairlineRaster raster(image, clip, pen);
    return raster.line(line.from, line.to, line.capFrom, line.capTo);
}

// A line drawn a tile at a time, each tile a clip of its own, is the line
// drawn whole: tiles of the picture, odd ones, single rows and columns.
TEST(HairlineRaster, ALineDrawnInTilesIsTheLineDrawnWhole)
{
    for (const Line& line : lines) {
        QImage whole = blank();
        draw(whole, line, whole.rect());
        EXPECT_NE(whole, blank()) << line.what << " draws something";
        for (const QSize tile : {QSize(64, 64), QSize(7, 13), QSize(260, 1), QSize(1, 150)}) {
            SCOPED_TRACE(testing::Message() << line.what << ", tiles of " << tile.width() << " x " << tile.height());
            QImage tiled = blank();
            for (int y = 0; y < tiled.height(); y += tile.height())
                for (int x = 0; x < tiled.width(); x += tile.width())
                    draw(tiled, line, QRect(QPoint(x, y), tile));
            EXPECT_EQ(tiled, whole);
        }
    }
}

// A line set up once and drawn within many clips at once (a repair's tiles)
// gives in each the pixels and steps it gives drawn within that clip alone,
// whether the clips are looked at first or not: tiles of a checkerboard, a
// row of runs, clips reaching beyond the image, an empty one, a single clip.
TEST(HairlineRaster, ALineSetUpOnceForManyClipsIsTheLineDrawnInEachAlone)
{
    std::vector<QRect> checkerboard;
    for (int y = 0; y < 150; y += 16)
        for (int x = (y / 16) % 2 * 16; x < 260; x += 32)
            checkerboard.emplace_back(x, y, 16, 16);
    struct Clips {
        const char* what;
        std::vector<QRect> rects;
    };
    const QList<Clips> cases{
        {"a checkerboard of tiles", checkerboard},
        {"runs of one row", {QRect(0, 64, 48, 16), QRect(96, 64, 16, 16), QRect(144, 64, 112, 16)}},
        {"beyond the image and empty", {QRect(-40, -30, 70, 50), QRect(30, 30, 0, 0), QRect(240, 130, 80, 60)}},
        {"one clip", {QRect(20, 10, 200, 120)}},
    };
    for (const Line& line : lines) {
        for (const Clips& clips : cases) {
            SCOPED_TRACE(testing::Message() << line.what << ", " << clips.what);
            QImage alone = blank();
            int aloneSteps = 0;
            for (const QRect& clip : clips.rects)
                aloneSteps += draw(alone, line, clip);
            QImage once = blank();
            HairlineRaster raster(once, once.rect(), pen);
            const int steps =
                raster.line(line.from, line.to, line.capFrom, line.capTo, clips.rects.data(), int(clips.rects.size()));
            EXPECT_EQ(once, alone);
            EXPECT_EQ(steps, aloneSteps);
            // Handed the clips within the image unlooked at, as a repair hands those it met.
            std::vector<QRect> inside;
            for (const QRect& clip : clips.rects)
                if (const QRect part = clip.intersected(once.rect()); !part.isEmpty())
                    inside.push_back(part);
            QImage near = blank();
            HairlineRaster nearRaster(near, near.rect(), pen);
            EXPECT_EQ(nearRaster.lineNear(line.from, line.to, line.capFrom, line.capTo, inside.data(), int(inside.size())),
                      aloneSteps);
            EXPECT_EQ(near, alone);
        }
    }
}

// Drawn within a small clip, a long line walks the stretch of it that passes
// there, not all of it.
TEST(HairlineRaster, ALineDrawnInASmallClipWalksOnlyItsStretchThere)
{
    const Line across{"across", {2.3, 3.1}, {257.9, 146.2}, true, true};
    QImage image = blank();
    const int whole = draw(image, across, image.rect());
    EXPECT_GE(whole, 250);
    struct Clip {
        const char* what;
        QRect rect;
        int most; // steps
    };
    for (const Clip& clip : {Clip{"a tile it passes", QRect(128, 64, 16, 16), 16 + 4},
                             Clip{"a row", QRect(0, 75, 260, 1), 12},
                             Clip{"a tile far from it", QRect(200, 8, 16, 16), 0}}) {
        SCOPED_TRACE(clip.what);
        const int steps = draw(image, across, clip.rect);
        EXPECT_LE(steps, clip.most);
        if (clip.most > 0) {
            EXPECT_GT(steps, 0);
        }
    }
}

// Each step shares the pen between the two pixels nearest the line's centre
// there; the steps run from the start up to the end, and a cap reaches half
// a pixel beyond it.
TEST(HairlineRaster, EachStepSharesThePenBetweenTheTwoNearestPixels)
{
    const QRgb white = qRgb(255, 255, 255);
    const QRgb half = qRgb((20 + 255 + 1) / 2, (40 + 255 + 1) / 2, (200 + 255 + 1) / 2);
    struct Pixel {
        const char* what;
        Line line;
        QPoint at;
        QRgb expected;
    };
    const Line onCentres{"", {5.5, 20.5}, {90.5, 20.5}, false, false};
    const Line capped{"", {5.8, 20.5}, {90.5, 20.5}, true, true};
    const Line uncapped{"", {5.8, 20.5}, {90.5, 20.5}, false, false};
    const Line between{"", {5.5, 20.0}, {90.5, 20.0}, false, false};
    const Line upright{"", {30.5, 100.5}, {30.5, 60.5}, false, false};
    for (const Pixel& p : {Pixel{"on the centres: the whole pen", onCentres, {40, 20}, pen.rgb()},
                           Pixel{"nothing beside", onCentres, {40, 21}, white},
                           Pixel{"the first step", onCentres, {5, 20}, pen.rgb()},
                           Pixel{"not the end's", onCentres, {90, 20}, white},
                           Pixel{"before the start", onCentres, {4, 20}, white},
                           Pixel{"a cap at the end", capped, {90, 20}, pen.rgb()},
                           Pixel{"a cap at the start", capped, {5, 20}, pen.rgb()},
                           Pixel{"no cap at the start", uncapped, {5, 20}, white},
                           Pixel{"between rows: half above", between, {40, 19}, half},
                           Pixel{"between rows: half below", between, {40, 20}, half},
                           Pixel{"upwards: the start's step", upright, {30, 100}, pen.rgb()},
                           Pixel{"upwards: not the end's", upright, {30, 60}, white}}) {
        SCOPED_TRACE(p.what);
        QImage image = blank();
        draw(image, p.line, image.rect());
        const QRgb seen = image.pixel(p.at);
        EXPECT_LE(std::abs(qRed(seen) - qRed(p.expected)), 2) << std::hex << seen;
        EXPECT_LE(std::abs(qGreen(seen) - qGreen(p.expected)), 2) << std::hex << seen;
        EXPECT_LE(std::abs(qBlue(seen) - qBlue(p.expected)), 2) << std::hex << seen;
    }
}

// The canvas strokes a long outline of straight lines with the raster, line
// by line, at any pixel ratio and under a painter's clip: an open subpath
// capped at its two ends, a closed one at neither.
TEST(HairlineRaster, TheCanvasStrokesLongStraightOutlinesWithIt)
{
    QPainterPath outline(QPointF(4, 3));
    for (int i = 1; i < 30; ++i)
        outline.lineTo(4 + i * 5.5, i % 2 ? 93 : 3);
    outline.moveTo(90, 20);
    for (const QPointF& p : {QPointF(160, 60), QPointF(120, 95), QPointF(60, 70), QPointF(90, 20)})
        outline.lineTo(p);
    DrawItem item;
    item.kind = DrawItem::Kind::Outline;
    item.colour = pen;
    item.outline = outline;
    item.toWidget = QTransform::fromScale(1.5, 1.5);
    item.measure();
    for (const qreal ratio : {1.0, 2.0}) {
        for (const QRect& clip : {QRect(), QRect(QPoint(40, 30) * ratio, QSize(90, 50) * ratio)}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << (clip.isEmpty() ? ", whole" : ", clipped"));
            QImage painted = blankAt(ratio);
            QImage expected = painted;
            {
                QPainter painter(&painted);
                painter.setRenderHint(QPainter::Antialiasing);
                if (!clip.isEmpty())
                    painter.setClipRect(QRectF(clip.topLeft() / ratio, clip.size() / ratio));
                item.paint(painter);
            }
            HairlineRaster raster(expected, clip.isEmpty() ? expected.rect() : clip, pen);
            const auto toDevice = [&](const QPointF& p) { return item.toWidget.map(p) * ratio; };
            for (int i = 1; i < outline.elementCount(); ++i) {
                const QPainterPath::Element e = outline.elementAt(i);
                if (e.isMoveTo())
                    continue;
                const bool open = i < 30; // the zigzag; the second subpath comes back to its start
                raster.line(toDevice(QPointF(outline.elementAt(i - 1))), toDevice(QPointF(e)),
                            open && i == 1, open && i == 29);
            }
            EXPECT_EQ(painted, expected);
        }
    }
}

// The raster's rule spelled out plainly, as a reference: every step of the
// line from its start up to its end (a cap half a pixel further), its
// centre's place across kept in 1 / 2^24 pixel from the first step's place
// and its rise a step, shared between the pixel below it (255 less the
// share) and the one above (the share: the place's next 8 bits), each pixel
// blended where it lies within the clip, byte by byte: an opaque pen moves
// the byte toward the colour by the coverage (out of 256, 255 counting as
// 256), a translucent one lays the colour at the coverage over it (source
// over, each product divided by 255 and rounded). Lines within the reach of
// fixed point only (not cut first).
struct ReferencePen {
    QRgb premultiplied;
    bool opaque() const { return qAlpha(premultiplied) == 255; }
};

int byteTimes(int byte, int a)
{
    const int t = byte * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

QRgb referenceBlend(QRgb pixel, const ReferencePen& pen, int coverage)
{
    const int shifts[] = {0, 8, 16, 24};
    QRgb out = 0;
    if (pen.opaque()) {
        const int keep = 256 - coverage - (coverage >> 7);
        for (const int shift : shifts) {
            const int c = int(pen.premultiplied >> shift & 0xff), d = int(pixel >> shift & 0xff);
            out |= QRgb((c * (256 - keep) + d * keep) >> 8) << shift;
        }
        return out;
    }
    const int sourceAlpha = byteTimes(qAlpha(pen.premultiplied), coverage);
    for (const int shift : shifts) {
        const int source = byteTimes(int(pen.premultiplied >> shift & 0xff), coverage);
        out |= QRgb(source + byteTimes(int(pixel >> shift & 0xff), 255 - sourceAlpha)) << shift;
    }
    return out;
}

void referenceLine(QImage& image, const QRect& clip, const ReferencePen& pen, const Line& line)
{
    const QRect within = clip.intersected(image.rect());
    const QPointF a = line.from, b = line.to;
    if (a == b)
        return;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const bool steep = std::abs(dy) > std::abs(dx);
    const double p0 = steep ? a.y() : a.x(), p1 = steep ? b.y() : b.x(), m0 = steep ? a.x() : a.y();
    const double slope = (steep ? dx : dy) / (p1 - p0);
    const double dir = p1 > p0 ? 1.0 : -1.0;
    const double start = p0 - (line.capFrom ? 0.5 * dir : 0.0), end = p1 + (line.capTo ? 0.5 * dir : 0.0);
    const qint64 lowest = qint64(dir > 0 ? std::ceil(start - 0.5) : std::floor(end - 0.5) + 1.0);
    const qint64 highest = qint64(dir > 0 ? std::ceil(end - 0.5) - 1.0 : std::floor(start - 0.5));
    const double unit = double(1 << 24);
    const qint64 first = std::llround((m0 + (double(lowest) + 0.5 - p0) * slope - 0.5) * unit);
    const qint64 rise = std::llround(slope * unit);
    for (qint64 step = lowest; step <= highest; ++step) {
        const qint64 place = first + (step - lowest) * rise;
        const qint64 below = place >> 24;
        const int share = int(place >> 16 & 0xff);
        for (const auto& [across, coverage] : {std::pair{below, 255 - share}, std::pair{below + 1, share}}) {
            const QPoint at = steep ? QPoint(int(across), int(step)) : QPoint(int(step), int(across));
            if (within.contains(at))
                image.setPixel(at, referenceBlend(image.pixel(at), pen, coverage));
        }
    }
}

// Lines of every slope and length over a 200 x 140 widget image at the
// pixel ratio (device pixels): a fan of directions through every octant,
// level, upright and diagonal included, from a fraction of a pixel long to
// across the image, capped or not at either end; lines with ends on the
// edges of 16-pixel tiles and on pixel centres there, along a tile's edge,
// and beyond the image.
QList<Line> linesOfEverySlope(qreal ratio)
{
    QList<Line> lines;
    const double lengths[] = {0.4, 1.0, 3.7, 16.0, 41.3, 230.0};
    for (int angle = 0; angle < 48; ++angle) {
        const double turn = angle * M_PI / 24.0;
        for (int length = 0; length < 6; ++length) {
            const QPointF centre(17.3 + (31 * angle + 47 * length) % 170, 11.7 + (19 * angle + 23 * length) % 120);
            const QPointF half = QPointF(std::cos(turn), std::sin(turn)) * lengths[length] / 2.0;
            const int caps = (angle + length) % 4;
            lines.append({"a fan", (centre - half) * ratio, (centre + half) * ratio, caps % 2 == 1, caps / 2 == 1});
        }
    }
    const QList<Line> edges{
        {"tile corner to tile corner", {16.0, 16.0}, {64.0, 48.0}, false, false},
        {"on a tile's upright edge", {32.0, 5.5}, {32.0, 100.0}, true, true},
        {"on a tile's level edge", {0.0, 48.0}, {199.0, 48.0}, false, true},
        {"just inside tile edges", {47.999, 3.0}, {80.001, 130.0}, true, false},
        {"pixel centres at tile edges", {63.5, 63.5}, {127.5, 0.5}, false, false},
        {"a diagonal through tile corners", {0.0, 0.0}, {128.0, 128.0}, true, true},
        {"beyond the image", {-50.0, 70.3}, {260.0, -20.1}, true, true},
        {"steep beyond the image", {90.2, -60.0}, {120.7, 210.0}, false, true},
    };
    for (const Line& line : edges)
        lines.append({line.what, line.from * ratio, line.to * ratio, line.capFrom, line.capTo});
    return lines;
}

// A background every blend shows on: each byte different from its neighbours'.
QImage patterned(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 0xff, (y * 5 + 3 * x) & 0xff, ((x + y) * 3) & 0xff));
    return image;
}

// Lines drawn within tiles and clips that cut them at every edge give the
// reference's pixels there exactly, none dropped, drawn twice or blended
// otherwise, through a clip of the raster's own and through many clips of a
// line set up once (a repair's tiles): at pixel ratio 1 and 2, under an
// opaque pen and translucent ones.
TEST(HairlineRaster, LinesOfEverySlopeGiveTheReferencePixelsInAnyClip)
{
    const QList<std::pair<const char*, QColor>> pens{
        {"opaque", QColor(20, 40, 200)}, {"translucent", QColor(200, 30, 10, 140)}, {"faint", QColor(0, 0, 0, 9)}};
    for (const qreal ratio : {1.0, 2.0}) {
        const QSize size = QSize(200, 140) * ratio;
        const int tile = int(16 * ratio);
        std::vector<QRect> checkerboard, odd;
        for (int y = 0; y < size.height(); y += tile)
            for (int x = (y / tile) % 2 * tile; x < size.width(); x += 2 * tile)
                checkerboard.emplace_back(x, y, tile, tile);
        odd = {QRect(-5, -5, 30, 20), QRect(size.width() - 20, size.height() - 9, 40, 30), QRect(37, 0, 1, size.height()),
               QRect(0, 51, size.width(), 1), QRect(90, 60, 33, 27), QRect(141, 3, 2, 2)};
        const QList<std::pair<const char*, std::vector<QRect>>> clipSets{
            {"a checkerboard of tiles", checkerboard}, {"clips at every edge", odd}, {"the whole image", {QRect({}, size)}}};
        const QList<Line> lines = linesOfEverySlope(ratio);
        for (const auto& [penName, colour] : pens) {
            const ReferencePen pen{qPremultiply(colour.rgba())};
            for (const auto& [clipsName, clips] : clipSets) {
                SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", " << penName << " pen, " << clipsName);
                const QImage background = patterned(size);
                QImage reference = background, once = background, alone = background;
                for (const Line& line : lines) {
                    for (const QRect& clip : clips) {
                        referenceLine(reference, clip, pen, line);
                        HairlineRaster(alone, clip, colour).line(line.from, line.to, line.capFrom, line.capTo);
                    }
                    HairlineRaster(once, once.rect(), colour)
                        .line(line.from, line.to, line.capFrom, line.capTo, clips.data(), int(clips.size()));
                }
                ASSERT_NE(reference, background);
                for (const auto& [how, drawn] : {std::pair{"a clip each", &alone}, std::pair{"set up once", &once}}) {
                    int differ = 0;
                    QPoint firstAt;
                    for (int y = 0; y < size.height(); ++y) {
                        for (int x = 0; x < size.width(); ++x) {
                            if (drawn->pixel(x, y) != reference.pixel(x, y) && differ++ == 0)
                                firstAt = QPoint(x, y);
                        }
                    }
                    EXPECT_EQ(differ, 0) << how << ": first at " << firstAt.x() << ", " << firstAt.y() << ": "
                                         << std::hex << drawn->pixel(firstAt) << " against "
                                         << reference.pixel(firstAt);
                }
            }
        }
    }
}

// Ink of a pixel drawn black over white: 0 to 255.
int inkAt(const QImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return 0;
    return 255 - qGray(image.pixel(x, y));
}

// The most ink within a pixel of (x, y).
int inkNear(const QImage& image, int x, int y)
{
    int most = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            most = std::max(most, inkAt(image, x + dx, y + dy));
    return most;
}

// Outlines with curves are stroked by the raster too, their curves cut into
// lines once: within any clip (tiles, single rows and columns of pixels,
// curves cut by every edge of the image) an outline gives the pixels it gives
// drawn whole, no pixel dropped or drawn twice at a clip's edge; and it lies
// where the toolkit's stroke of it lies, nothing left out and nothing beside
// it. Tiny and huge circles, an open curve (capped), a turned ellipse, a
// rounded rectangle, at pixel ratio 1 and 2.
TEST(HairlineRaster, TheCanvasStrokesCurvedOutlinesWithItInAnyClip)
{
    struct Curve {
        const char* what;
        QPainterPath outline;
        QTransform toWidget;
        QPointF centre = {}; // a circle's
        double radius = 0.0;
    };
    QPainterPath tiny, circle, edges, huge, open, ellipse, rounded;
    tiny.addEllipse(QPointF(40.3, 30.6), 0.7, 0.7);
    circle.addEllipse(QPointF(130.2, 75.4), 24.0, 24.0);
    for (const QPointF& centre : {QPointF(0.4, 75.0), QPointF(259.6, 80.2), QPointF(120.0, 0.3), QPointF(140.5, 149.8),
                                  QPointF(0.0, 0.0), QPointF(260.0, 150.0)})
        edges.addEllipse(centre, 10.3, 10.3);
    huge.addEllipse(QPointF(130.0, 1600.0), 1560.0, 1560.0);
    open.moveTo(10.2, 140.7);
    open.cubicTo(QPointF(60.0, -40.0), QPointF(200.0, 190.0), QPointF(250.3, 10.1));
    ellipse.addEllipse(QPointF(0.0, 0.0), 50.0, 20.0);
    rounded.addRoundedRect(QRectF(20.5, 15.2, 200.0, 110.0), 18.0, 18.0);
    const QList<Curve> curves{
        {"a tiny circle", tiny, QTransform()},
        {"a circle", circle, QTransform(), {130.2, 75.4}, 24.0},
        {"circles cut by every edge", edges, QTransform()},
        {"a huge circle", huge, QTransform(), {130.0, 1600.0}, 1560.0},
        {"an open curve", open, QTransform()},
        {"a turned ellipse", ellipse, QTransform().translate(130.0, 75.0).rotate(30.0)},
        {"a rounded rectangle", rounded, QTransform()},
    };
    for (const Curve& curve : curves) {
        DrawItem item = outlineItem(curve.outline, Qt::black, false, 1.0);
        item.toWidget = curve.toWidget;
        item.measure();
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << curve.what << ", ratio " << ratio);
            const QImage blankImage = blankAt(ratio);
            QImage whole = blankImage;
            {
                QPainter painter(&whole);
                painter.setRenderHint(QPainter::Antialiasing);
                item.paint(painter);
            }
            for (const QSize tile : {QSize(16, 16), QSize(7, 13), QSize(whole.width(), 1), QSize(1, whole.height())}) {
                SCOPED_TRACE(testing::Message() << "tiles of " << tile.width() << " x " << tile.height());
                QImage tiled = blankImage;
                QPainter painter(&tiled);
                painter.setRenderHint(QPainter::Antialiasing);
                for (int y = 0; y < tiled.height(); y += tile.height()) {
                    for (int x = 0; x < tiled.width(); x += tile.width()) {
                        // The clip in device pixels, as a band or a repair sets it.
                        painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
                        painter.setClipRect(QRect(QPoint(x, y), tile));
                        item.paint(painter, true, QRectF(QPointF(x, y) / ratio, QSizeF(tile) / ratio));
                    }
                }
                painter.end();
                EXPECT_EQ(tiled, whole);
            }
            QImage stroked = blankImage;
            {
                QPainter painter(&stroked);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setTransform(item.toWidget);
                QPen toolkit(Qt::black, 0.0);
                toolkit.setCosmetic(true);
                painter.strokePath(item.outline, toolkit);
            }
            ASSERT_NE(stroked, blankImage);
            qint64 ink = 0, toolkitInk = 0;
            int beside = 0, missing = 0;
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x) {
                    ink += inkAt(whole, x, y);
                    toolkitInk += inkAt(stroked, x, y);
                    if (inkAt(whole, x, y) > 32 && inkNear(stroked, x, y) == 0)
                        ++beside;
                    if (inkAt(stroked, x, y) > 160 && inkNear(whole, x, y) < 64)
                        ++missing;
                }
            }
            EXPECT_EQ(beside, 0) << "pixels drawn away from the curve";
            EXPECT_EQ(missing, 0) << "pixels of the curve left out";
            // As dark as the toolkit's stroke within a tenth, or a step's ink for a tiny curve.
            EXPECT_NEAR(double(ink), double(toolkitInk), std::max(0.1 * double(toolkitInk), 255.0));
            // Each step of its lines carries a whole pixel's ink, shared
            // between two: across a circle's flat top and bottom (where it
            // climbs less than one pixel in two) every column of the image
            // holds exactly one pixel of each, and every row one of its
            // sides, none left out or drawn twice.
            if (curve.radius > 0.0 && curve.radius < 100.0) {
                const QPointF centre = curve.centre * ratio;
                const double half = curve.radius * ratio / 2.0;
                for (int y = 0; y < whole.height(); ++y) {
                    if (std::abs(y + 0.5 - centre.y()) >= half)
                        continue;
                    int left = 0, right = 0;
                    for (int x = 0; x < whole.width(); ++x)
                        (x < centre.x() ? left : right) += inkAt(whole, x, y);
                    EXPECT_NEAR(left, 255, 2) << "row " << y << ", the left";
                    EXPECT_NEAR(right, 255, 2) << "row " << y << ", the right";
                }
            }
            if (curve.radius > 0.0) {
                const QPointF centre = curve.centre * ratio;
                const double half = curve.radius * ratio / 2.0;
                int columns = 0;
                for (int x = 0; x < whole.width(); ++x) {
                    if (std::abs(x + 0.5 - centre.x()) >= half)
                        continue;
                    int top = 0, bottom = 0;
                    for (int y = 0; y < whole.height(); ++y)
                        (y < centre.y() ? top : bottom) += inkAt(whole, x, y);
                    ++columns;
                    EXPECT_NEAR(top, 255, 2) << "column " << x << ", the top";
                    if (centre.y() + curve.radius * ratio < whole.height()) {
                        EXPECT_NEAR(bottom, 255, 2) << "column " << x << ", the bottom";
                    }
                }
                EXPECT_GT(columns, 20);
            }
        }
    }
}

} // namespace
