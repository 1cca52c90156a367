#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QPolygonF>
#include <QTransform>

#include <atomic>

class PathShape;
class QPainter;
class QPainterPath;
struct PathPrim;

// The geometry side of drawing shapes into a bitmap: the image's area and the
// transforms between millimetres and pixels, and the flattening of outlines
// into polylines in pixels. Outlines are drawn either with a pen, one polyline
// at a time (drawing form), or collected into one painter path that is filled
// (path form). A curve whose control points lie entirely outside the image is
// never subdivided.
class ShapeRasterizer
{
public:
    // Sizes the image for an area in millimetres at dpi: pixels, the view
    // transform (document y up, pixel y down; the device mirrors applied),
    // its inverse, the area actually covered and the squared display
    // tolerance in pixels. A side of 0 counts as one pixel when the other
    // has extent.
    void setRenderArea(const Rect2& area);

    // The Bezier step of each form: the start point and the interior points of
    // the flattened curve when its control box meets the image, then the end
    // point. Outside the image the drawing form draws what it has collected
    // (the curve becomes a break), the path form goes straight to the end.
    void drawBezierPrimitive(QPainter& painter, const PathShape& path, const PathPrim& prim);
    void addBezier(const PathShape& path, const PathPrim& prim);

    // Appends the curve points at t = k / 2^n of de Casteljau halving, without
    // the ends. A curve is halved while its midpoint is further than the
    // tolerance from the chord's, and at least once when its chord is longer
    // than twice the tolerance.
    void flattenInto(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p3, QPolygonF& out,
                     bool firstLevel) const;

    // Flushes of the collected polyline: drawn with the painter, or added to
    // the path as line-tos. Both empty pending but keep its storage.
    void flushDrawing(QPainter& painter);
    void flushPolyline(QPainterPath& path);

    // Adds the outline of a path, mapped by shapeTransform, to a painter path:
    // a new subpath wherever a primitive does not continue the previous one,
    // lines to their end vertices, curves flattened as addBezier does.
    void addOutline(QPainterPath& out, const PathShape& path);

    int dpi = 254;
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    QTransform viewTransform;
    QTransform inverseTransform;
    QTransform shapeTransform;
    Rect2 areaRect;
    Rect2 imageRect;
    float tolSq = 1.0f;
    QPolygonF pending;

    // Points of every polyline flushed, for diagnostics.
    static inline std::atomic<qint32> emittedPoints{0};

private:
    // The four points of a Bezier primitive mapped by shapeTransform; whether
    // their box meets the image.
    bool mapBezier(const PathShape& path, const PathPrim& prim, Point2 (&pts)[4]) const;
    // The halving of flattenInto into any list of points with append (a
    // polygon, or a painter path taking each point as a line-to).
    template <typename Points>
    void flattenStep(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p3, Points& out,
                     bool firstLevel, int depth) const;
    template <typename Points>
    void appendBezier(const PathShape& path, const PathPrim& prim, Points& out) const;
};
