#pragma once

#include "canvas/CanvasSettings.h"
#include "canvas/ShapeDrawing.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QSize>
#include <QTransform>

#include <functional>
#include <vector>

class ProjectDocument;
class Shape;

// The canvas's drawing as a frame shows it, kept between frames: the backdrop
// and every shape but the moving ones, at one view, size and style. A frame
// where only the selection, a tool or a marker changed copies it instead of
// stroking every shape again.
//
// It is never trusted on a notice: every frame looks at what each shape would
// draw (its look, without drawing) and compares it with what the picture drew,
// so an edit nobody announced still shows in the next complete frame. A
// picture is built a part per frame within a time budget; until it is
// complete a frame shows the last complete picture, moved and scaled to the
// current view, or else the part built so far, with the selection drawn over
// it as it is now, and asks for another frame.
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
        QElapsedTimer clock; // started with the frame
    };
    struct Shown {
        bool complete = false; // false: an older or partial picture, another frame should follow
        QList<Shape*> live;    // to draw over it, in this order: the moving shapes, and the selection over an older picture
    };

    // Building stops once a frame has run this long, after at least
    // MinShapesPerFrame shapes (so a small drawing is always complete at once).
    static constexpr qint64 BuildBudgetNs = 7'000'000;
    static constexpr int MinShapesPerFrame = 512;
    // A frame that shows an older picture draws a selection up to this size over it.
    static constexpr int MaxLiveSelection = 4096;

    // Paints the drawing for the frame, building more of its picture first.
    // `selected` are the top-level shapes of the selection.
    Shown paint(QPainter& painter, const Frame& frame, ShapeDrawing& drawing, const QList<Shape*>& selected);
    // Lets the shapes' looks go; the last complete image stays only to be
    // shown, scaled, until a new one is complete.
    void clear();

private:
    struct Stamp {
        const Shape* shape; // compared, never followed: it may be gone
        quint64 look;
    };
    struct Picture {
        QImage image;
        Key key;
        std::vector<Stamp> stamps;
        std::vector<ShapeDrawing::Look::Outline> held;
        Shape* resume = nullptr; // the first shape not drawn yet, followed only while the document holds it
        bool drawnAll = false; // every shape drawn, some perhaps changed since
        bool complete = false; // every shape drawn as it is now
    };

    void start(const Frame& frame);
    // Checks the shapes drawn so far and draws more; false when one of them
    // changed or left (the picture must start again).
    bool advance(const Frame& frame, ShapeDrawing& drawing);
    void showOlder(QPainter& painter, const Frame& frame) const;

    Picture current;
    Picture last; // the last complete picture, while `current` is being built
};
