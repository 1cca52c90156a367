#pragma once

#include "shapes/PooledList.h"
#include "shapes/path/PathVert.h"

#include <QColor>
#include <QHash>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

class BitmapShape;
class CutSetting;
class MinList;
class QPainter;
class Shape;
struct XForm;

// Draws the drawing's shapes for the canvas and for printing: outlines in
// their layer's colour (or black), closed outlines filled in the filled view,
// bitmaps from their previews, the copies of virtual arrays, tab markers.
// Shapes on hidden layers are left out; shapes outside the visible rectangle
// are skipped, those smaller than a pixel are drawn as a dot and those a few
// pixels across from a thinned copy of their outline.
//
// Each outline is kept as a painter path in the shape's own coordinates and
// built again only when its geometry changed: the cache keeps a shared copy
// of the outline's lists, so any edit of them detaches and is noticed.
class ShapeDrawing
{
public:
    struct Style {
        bool filled = false;
        bool blackOnly = false;
        bool antialias = true;
        bool tabMarkers = true;
        double penWidth = 0.0; // device pixels at every zoom; 0 is one pixel
        // Flashing layer: its outlines in black or white, its bitmaps only when shown.
        const CutSetting* flashLayer = nullptr;
        bool flashWhite = false;
        bool flashBitmapsShown = true;
    };

    // `view` maps millimetres to device pixels; `visible` is in millimetres.
    void draw(QPainter& painter, const MinList& topLevel, const QTransform& view, const QRectF& visible,
              const Style& style);
    void drawList(QPainter& painter, const QList<Shape*>& shapes, const QTransform& view, const QRectF& visible,
                  const Style& style);
    // Forgets every cached outline (a new project, shapes deleted).
    void clear() { outlines.clear(); }
    int cachedOutlines() const { return int(outlines.size()); }

private:
    struct Outline {
        PooledPrimList prims;
        PooledVertList verts;
        QPainterPath path;
        // At most CoarseVertices points a subpath, for shapes drawn only a few pixels across.
        QPainterPath coarse;
        bool coarseBuilt = false;
    };
    struct Pass;

    // One pass over the shapes `walk` hands to the drawing function it is given.
    template <typename Walk>
    void drawEach(QPainter& painter, const QTransform& view, const QRectF& visible, const Style& style, Walk walk);
    void drawShape(Pass& pass, Shape* shape, const XForm* extra);
    void drawArrayCopies(Pass& pass, Shape* array);
    void drawOutline(Pass& pass, Shape* shape, const QTransform& world);
    void drawBitmap(Pass& pass, BitmapShape* bitmap, const QTransform& world);
    void drawTabs(Pass& pass, Shape* shape, const QTransform& world);
    // The outline in the shape's frame, coarse when it shows small on screen.
    const QPainterPath& outlineOf(Shape* shape, bool coarse);

    QHash<const Shape*, Outline> outlines;
};
