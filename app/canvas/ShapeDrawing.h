#pragma once

#include "canvas/OutlineCache.h"

#include <QColor>
#include <QHash>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <memory>

class BitmapShape;
struct DrawItem;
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
    struct Pass;

public:
    struct Style {
        bool filled = false;
        bool blackOnly = false;
        bool antialias = true;
        bool tabMarkers = true;
        double penWidth = 0.0; // device pixels at every zoom; 0 is one pixel
        bool pagePen = false;  // the width is the page's, scaled with it where the page is shown
        // Flashing layer: its outlines in black or white, its bitmaps only when shown.
        const CutSetting* flashLayer = nullptr;
        bool flashWhite = false;
        bool flashBitmapsShown = true;
        bool operator==(const Style&) const = default;
    };

    // What the pixels of some shapes depend on, gathered while they are drawn
    // or looked at: a hash of every value the drawing reads. The addresses of
    // an outline's lists stand for its geometry: the item prepared for it
    // holds the lists, so that no later outline gets their storage while the
    // look is kept.
    struct Look {
        quint64 hash = 0;
        // Where the outline's list records lie (compared and fetched ahead, never read): a
        // later look at the leaf reads them first.
        const void* lists = nullptr;
        void mix(quint64 value)
        {
            hash = (hash ^ value) * 0x9E3779B97F4A7C15ull;
            hash ^= hash >> 29;
        }
    };

    // Whether a leaf drawn under no extra placement is left out of a view
    // showing `visible` (millimetres): its bounds do not touch it.
    static bool culled(const Shape& leaf, const QRectF& visible);

    // Draws shapes one at a time with one painter, view and style; without a
    // painter it only looks: it reads what drawing reads and paints nothing.
    class Session
    {
    public:
        Session(ShapeDrawing& drawing, QPainter* painter, const QTransform& view, const QRectF& visible,
                const Style& style);
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
        // The shape (a group with its children, an array with its copies), its look added to `look`.
        void draw(Shape* shape, Look* look = nullptr);
        // What one leaf (no group, no array) draws under the extra placement
        // (null: none), for painting later, and its look; without an item it only looks.
        void prepare(Shape* leaf, const XForm* extra, Look* look, DrawItem* item);

    private:
        ShapeDrawing& drawing;
        std::unique_ptr<Pass> pass;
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
    void drawShape(Pass& pass, Shape* shape, const XForm* extra);
    void drawArrayCopies(Pass& pass, Shape* array);
    // The leaf's look, and its item when the pass prepares one.
    void prepareLeaf(Pass& pass, Shape* shape, const XForm* extra);
    void prepareOutline(Pass& pass, Shape* shape, const QTransform& toDevice);
    // Adds the outline's lists to the pass's look (and holds them when it holds).
    void lookAtOutline(Pass& pass, Shape* shape);
    void prepareBitmap(Pass& pass, BitmapShape* bitmap, const QTransform& toDevice);
    void prepareTabs(Pass& pass, Shape* shape, const QTransform& toDevice);
    // The outline in the shape's frame, coarse when it shows small on screen.
    const QPainterPath& outlineOf(Shape* shape, bool coarse);

    OutlineCache outlines;
};
