#pragma once

#include "canvas/CanvasSettings.h"
#include "canvas/FrameBudget.h"
#include "canvas/MovingLayer.h"
#include "canvas/PictureContent.h"
#include "canvas/PictureRaster.h"
#include "canvas/ShapeDrawing.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QSize>
#include <QTransform>

#include <functional>
#include <optional>

class ProjectDocument;
class Shape;

// The canvas's drawing as a frame shows it, kept between frames: the backdrop
// and every shape, at one view, size and style (PictureContent). A frame
// where only the selection, a tool or a marker changed copies it instead of
// stroking every shape again.
//
// It is never trusted on a notice: every frame looks at what each shape would
// draw (its look, without drawing) and compares it with what the picture drew,
// and repaints the region of what changed, so an edit nobody announced still
// shows in the next complete frame. Each frame works within its time budget:
// a picture too large for one is built over several, and until it is whole
// a frame shows the last complete picture, moved and scaled to the current
// view, or else the part built so far.
//
// The shapes a drag moves are taken out of the picture as it starts (what
// they covered repainted without them) and drawn over it at every frame, as
// they are or, when that would take too long, from a picture of their own
// moved with them (MovingLayer); so they lie over the others until the drop,
// and no frame shows them where they were.
class DrawingPicture
{
public:
    struct Key {
        QTransform view; // millimetres to widget pixels
        QSize size;
        qreal devicePixelRatio = 1.0;
        CanvasSettings settings;
        ShapeDrawing::Style style;
        const ProjectDocument* document = nullptr; // the shapes drawn, in its order
        QList<Shape*> moving; // top-level shapes drawn over the picture every frame, not in it
        quint64 backdrop = 0; // the look of the work area, camera overlay and targets
        bool operator==(const Key&) const = default;
    };
    struct Frame {
        Key key;
        QRectF visible; // millimetres
        std::function<void(QPainter&)> paintBackdrop; // hook-given: the canvas, with each frame
        const FrameBudget* budget = nullptr; // hook-given: the canvas, with each frame
        quint64 uniformDrag = 0; // the tool's drag that moves its shapes as one (MovingLayer::follow)
    };
    struct Shown {
        bool complete = false; // false: an older or partial picture, another frame should follow
        QList<Shape*> live;    // to draw over it, in this order (moving shapes drawn as they are)
        bool stale = false;    // it showed a moving shape where it was before
        bool tidying = false;  // a drag's items are still being let go: another frame should follow
    };

    // A moving selection is drawn as it is at every frame while that is
    // estimated to take at most this share of the frame's budget.
    static constexpr double LiveShare = 0.25;
    // A drag's own picture may take this share of a frame's budget.
    static constexpr double LayerShare = 0.5;

    // Paints the drawing for the frame, building more of its picture first.
    Shown paint(QPainter& painter, const Frame& frame, ShapeDrawing& drawing);
    // Between frames: moves on a repair that the last frame left unfinished,
    // within the frame's budget, showing nothing, while nothing moves and
    // the scene is the last frame's. True while the repair goes on (another
    // step should follow), false once a frame should show the picture.
    bool repairUnseen(const Frame& frame, ShapeDrawing& drawing);
    // Readies the frames of a drag of these top-level shapes of the document
    // (the list the frames' keys will hold) before its first frame.
    void prepareMoving(const QList<Shape*>& tops, const ProjectDocument& document);
    // Lets the shapes' looks go; the last complete image stays only to be
    // shown, scaled, until a new one is complete.
    void clear();
    // The region (device pixels) the picture painted again since it began or was last asked.
    QRegion takeRepaired() { return current.takeRepaired(); }

private:
    // The parts of the key a picture is made for: everything but the moving shapes.
    static bool sameScene(const Key& a, const Key& b);
    void start(const Frame& frame);
    PictureContent::Step stepOf(const Frame& frame, ShapeDrawing& drawing);
    // Follows the moving shapes: a drag's start takes them out of the picture.
    void followMoving(const Frame& frame);
    // Whether the shapes taken out are cheap enough to draw as they are at every frame.
    bool drawnLive(const PictureContent::TakenOut& out, const FrameBudget& budget) const;
    void showPicture(QPainter& painter, const Frame& frame, Shown& shown);
    // Whether, after a drop, the picture has painted again every shape the
    // drag's layer shows, where the layer shows it: the layer is not drawn then.
    bool layerRepainted(const Frame& frame, const QTransform& shift);
    const QSet<const Shape*>& movingSet(const QList<Shape*>& moving);
    // The moving layer's items are let go over frames (letRetiredGo).
    void retireLayer();
    void letRetiredGo(const FrameBudget& budget);
    // Whether the list's set (made first) holds every top-level shape of the document.
    bool everythingMoving(const QList<Shape*>& list, const ProjectDocument& document);

    PictureContent current;
    Key currentKey;
    QImage last; // the last complete picture, while `current` is being built
    Key lastKey;
    PictureRaster raster;
    // Shapes over the picture: moving now, or dropped and not back in it yet.
    QList<Shape*> overlay;
    bool dragging = false; // the last frame had moving shapes
    QSet<const Shape*> overlaySet;
    MovingLayer layer;
    // The frames since a drop: the layer's shift and strays then, and how far
    // its items are matched with the ones the picture has painted again.
    struct Dropped {
        QTransform shift;
        qsizetype strays = 0;
        bool moved = false; // the shapes moved since: the layer is drawn until the picture is complete
        qsizetype shownAt = 0;
        qsizetype paintedAt = 0;
    };
    std::optional<Dropped> dropped;
    DrawItems retired; // a finished drag's items, let go a part a frame
    QList<Shape*> movingList; // the list the set was made of (shares its items)
    QSet<const Shape*> moving;
    QSet<const Shape*> noShapes;
    // The document and its version movingAllTop was found for with this set; none: not yet.
    const ProjectDocument* movingCheckedIn = nullptr;
    quint64 movingCheckedVersion = 0;
    bool movingAllTop = false;
};
