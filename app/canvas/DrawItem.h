#pragma once

#include "canvas/OutlinePart.h"

#include "shapes/path/PathVert.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <deque>

class QPainter;
class Shape;

// What one drawable shape (a leaf of the drawing, or one copy of a virtual
// array's source) puts on the canvas, prepared on the GUI thread and painted
// on any: it holds values only, whose data the paths and images share, never
// the shape. Painting it makes the painter calls that drawing the shape
// directly makes, so its pixels are the same.
struct DrawItem {
    enum class Kind : quint8 { Nothing, Dot, Outline, Bitmap };

    Kind kind = Kind::Nothing;
    bool fill = false;      // an outline filled under its stroke
    QColor colour;          // the pen's
    double penWidth = 0.0;  // device pixels; 0 is one pixel
    // The pen is the page's: its width scales with the page wherever the
    // page is shown (a print preview), where the screen's stays one width.
    bool pagePen = false;
    QTransform toWidget;    // the outline's, the picture's or (a dot's) the document's frame to widget pixels
    QPainterPath outline;   // in the shape's frame
    QPointF dot;            // millimetres
    QImage picture;         // the bitmap's preview
    QSizeF pictureSize;     // millimetres
    QList<QPointF> tabs;    // tab markers' centres, widget pixels
    QRectF bounds;          // every widget pixel it may touch
    OutlinePart::Reach reach; // a long outline's, for painting it in parts
    bool straight = false;  // a long outline of lines only: its reach's lines are drawn by HairlineRaster
    // Any other outline's lines, its curves flattened (widget pixels), when
    // HairlineRaster draws its stroke: a small curve stroked by the toolkit
    // cost more in setting the painter up than its pixels.
    struct Flattened {
        QList<QPointF> points;
        QList<int> ends;   // each subpath's end in `points` (past its last point)
        QByteArray open;   // whether each subpath is open (capped at its ends)
        bool isEmpty() const { return ends.isEmpty(); }
    };
    Flattened flat;
    double strokePixels = 0.0; // the length of a long outline's stroke in widget pixels (0: short)
    QTransform world;       // the shape's placement in the document when prepared
    const Shape* leaf = nullptr; // the shape it draws and its top-level shape:
    const Shape* top = nullptr;  // compared, never followed
    bool copy = false;      // a copy of an array's source, under a placement of its own
    // The outline's lists, whose addresses its look hashes: held so that no
    // later outline takes their storage while the item lasts.
    QList<PathPrim> heldPrims;
    QList<PathVert> heldVerts;

    // `ownCopy`: the outline is copied first, for a painter on another
    // thread (a shared path builds caches of its own when it is painted).
    // `area` (widget pixels), when given, holds every pixel the painter may
    // change (its clip): a long outline's stroke then walks only the part of
    // it near the area (OutlinePart), with the same pixels there.
    void paint(QPainter& painter, bool ownCopy = false, const QRectF& area = QRectF()) const;
    // Whether its stroke is drawn by HairlineRaster into an image: a
    // straight outline's or a flattened one's.
    bool hairlines() const { return straight || !flat.isEmpty(); }
    // Whether all it draws is an outline's lines that HairlineRaster draws
    // into an image, with a painter antialiased as asked.
    bool onlyHairlines(bool antialias) const;
    // Each line of a straight or flattened outline in device pixels at the
    // ratio, in the order it is drawn, with the caps of its subpath's ends.
    template <typename Line> void forEachHairline(qreal ratio, const Line& line) const;
    // Sets `bounds` (and `strokePixels`, and a long outline's `reach`) from what the item draws.
    void measure();

private:
    void paintOutline(QPainter& painter, bool ownCopy, const QRectF& area) const;
    void paintOnPage(QPainter& painter) const;
    // Whether the outline's stroke in the area may walk a part of it only.
    bool strokedInPart(const QPainter& painter, const QRectF& area) const;
    // Strokes a straight outline line by line into the painter's image
    // within the area (widget pixels; empty: the painter's clip); false,
    // with nothing drawn, when the painter is not one it can draw for.
    bool strokeHairlines(QPainter& painter, const QRectF& area) const;
};

template <typename Line> void DrawItem::forEachHairline(qreal ratio, const Line& line) const
{
    if (!flat.isEmpty()) {
        const QList<QPointF>& points = flat.points;
        int start = 0;
        for (int k = 0; k < flat.ends.size(); ++k) {
            const int end = flat.ends[k];
            const bool open = flat.open[k] != 0;
            for (int i = start + 1; i < end; ++i)
                line(points[i - 1] * ratio, points[i] * ratio, open && i == start + 1, open && i == end - 1);
            start = end;
        }
        return;
    }
    // Every element's place is the reach's, in widget pixels.
    const QList<QPointF>& points = reach.points;
    const char* kinds = reach.kinds.constData();
    const int count = int(reach.kinds.size());
    for (int start = 0; start < count;) {
        int end = start + 1; // past the subpath's last element
        while (end < count && kinds[end] != char(QPainterPath::MoveToElement))
            ++end;
        // As the stroke tells them: a subpath whose last point is its first is closed, with no caps.
        const QPainterPath::Element first = outline.elementAt(start), last = outline.elementAt(end - 1);
        const bool open = first.x != last.x || first.y != last.y;
        for (int i = start + 1; i < end; ++i)
            line(points[i - 1] * ratio, points[i] * ratio, open && i == start + 1, open && i == end - 1);
        start = end;
    }
}

// A picture's items, in painting order. A deque: growing by one never moves
// the items already in it, so a frame that adds one costs the same at the
// ten-thousandth as at the first.
using DrawItems = std::deque<DrawItem>;
