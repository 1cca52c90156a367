#pragma once

#include <QByteArray>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <vector>

// The part of an outline that a one-pixel antialiased cosmetic stroke needs
// to draw every pixel it draws within an area, and no pixel differently.
// Such a stroke draws each line and curve of a path on its own, from the
// element's own points and in order, with a cap only at the ends of an open
// subpath; so the elements that come near the area, in their order, give its
// pixels: those without a cap drawn with a pen without caps (lines as lines,
// curves as paths of their own), an end's element as a path of its own whose
// other end is an element of no length (which draws nothing, cap or not).
// Painting a long outline in a small area (a tile of the picture, a repaired
// place) then walks a few of its elements instead of every pixel of each.
class OutlinePart
{
public:
    // Widget pixels around an element that its stroke may touch.
    static constexpr double Margin = 3.0;
    // A part is drawn only while the elements left out would have walked
    // this many pixels of stroke for each element it hands on.
    static constexpr double PartWorthPixels = 100.0;

    // Where the part goes, in the outline's order (the outline's frame):
    // lines and paths to be drawn with the outline's pen without its caps,
    // paths to be stroked with the outline's pen as it is.
    struct Sink {
        std::function<void(const std::vector<QLineF>&)> lines; // hook-given: the painter of the item, for the call
        std::function<void(const QPainterPath&)> uncapped;     // hook-given: the painter of the item, for the call
        std::function<void(const QPainterPath&)> capped;       // hook-given: the painter of the item, for the call
    };

    // What `near` weighs an outline's elements by, made once for it: every
    // point of its elements in widget pixels and each element's kind, in order.
    struct Reach {
        QList<QPointF> points;
        QByteArray kinds; // QPainterPath::ElementType of each element
        double pixels = 0.0; // the elements' lengths along their longer side, summed
        bool isEmpty() const { return kinds.isEmpty(); }
        // Whether its elements are long enough for a small area to take a
        // part of them, not the whole outline (near).
        bool sparse() const { return !isEmpty() && pixels >= PartWorthPixels * double(kinds.size()); }
    };
    static Reach reachOf(const QPainterPath& outline, const QTransform& toWidget);
    // Hands the sink the part of `outline` near `area` (widget pixels);
    // false, with nothing handed, when the whole outline is to be drawn (it
    // mostly comes near, or the reach is not the outline's).
    static bool near(const QPainterPath& outline, const Reach& reach, const QRectF& area, const Sink& sink);
};
