#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRgb>

// One-pixel antialiased straight lines drawn into an image (premultiplied
// ARGB or RGB, source over), each pixel's value worked out from the line's
// own two ends and nothing else: a line drawn within any clip gives there
// exactly the pixels it gives drawn whole, and drawn within a small clip it
// walks only the stretch of it that passes there. The toolkit's stroker
// walks every pixel of every line it is handed whatever the clip, so a
// picture painted in tiles or bands walked each long line once per tile it
// crossed, and the pixels of a line cut at a tile's edge would not be those
// of the line drawn whole.
//
// A line steps along its longer axis, one pixel column (or row) at a time,
// and shares each step's coverage between the two pixels nearest its centre
// there. The steps from its start are drawn up to, not including, its end,
// so a polyline's shared corners are drawn once; a capped end reaches half a
// pixel further, as the toolkit's square cap does.
class HairlineRaster
{
public:
    // Whether lines can be drawn into the image.
    static bool takes(const QImage& image);

    // Draws into `image` (device pixels) within `clip` in `colour`, at
    // `opacity` (0 to 1: a pen thinner than a pixel).
    HairlineRaster(QImage& image, const QRect& clip, const QColor& colour, double opacity = 1.0);

    // The line from `from` to `to` in device pixels, capped at either end
    // as asked; the steps it walked (those that may reach the clip).
    int line(const QPointF& from, const QPointF& to, bool capFrom, bool capTo);
    // The same line within each of `clips` instead of the raster's own clip,
    // set up once: within each it gives the pixels line() gives there (a
    // repair of many small rectangles sets a line up once for all of them).
    int line(const QPointF& from, const QPointF& to, bool capFrom, bool capTo, const QRect* clips, int count);
    // As above, for clips the caller knows lie within the image and near the
    // line (those it passes within a few pixels of): none is looked at first.
    int lineNear(const QPointF& from, const QPointF& to, bool capFrom, bool capTo, const QRect* clips, int count);

private:
    // A line's steps, the same whichever clip they are walked in.
    struct Setup {
        bool steep = false;
        qint64 lowest = 0, highest = 0, atLowest = 0, rise = 0;
    };
    // Whether the line passes within reach of the rectangle at all.
    static bool near(const QPointF& from, const QPointF& to, const QRect& within);
    // False when the line has no steps.
    static bool setUp(const QPointF& from, const QPointF& to, bool capFrom, bool capTo, Setup& out);
    int walkWithin(const Setup& line, const QRect& within) const;
    // Cuts the line to where fixed point holds its steps; false when nothing is left.
    static bool withinReach(QPointF& a, QPointF& b);

    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    QRect clip;
    QRect imageRect;
    quint32 premultiplied = 0; // the colour at the opacity, premultiplied
    bool opaque = false;
};
