#pragma once

#include "canvas/DrawItem.h"

#include "geometry/XForm.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSet>
#include <QTransform>

#include <optional>
#include <vector>

class FrameBudget;
class PictureRaster;
class QPainter;
class Shape;

// The shapes a drag moves, painted into a transparent image of the view as
// they were when the drag began, and shown moved as they move: a frame of a
// drag then costs one image, however many shapes it moves. The image is
// filled a part per frame, each part made transparent just before it is
// painted (only the part is shown); what is not in it yet is not shown until
// it is (never where it was). Shapes that do not follow the others (a locked
// one) are left to be drawn as they are (`strays`).
class MovingLayer
{
public:
    // Shares of a frame's budget for checking that shapes follow the drag.
    static constexpr double CheckShare = 0.2;

    // From the moving shapes' items, prepared before they moved. An image of
    // the size left by an earlier drag is used again.
    void begin(DrawItems items, QSize pixels, qreal ratio);
    // Ends the drag's layer; its image is kept for the next.
    void clear();
    // Clears it and hands over its items (to be let go later).
    DrawItems release();
    bool active() const { return running; }
    bool complete() const { return active() && paintedTo >= qsizetype(items.size()); }
    // Paints more of it while the budget allows `share` of it to have been spent.
    void advance(PictureRaster& raster, const FrameBudget& budget, double share, double nsPerWeight, bool antialias);
    // The move of the shapes since they were prepared, in widget pixels, from
    // the view (millimetres to widget pixels); the shapes that moved otherwise
    // are taken out of the image (to be drawn as they are: `strays`).
    // `uniformDrag`, when not 0, names a drag that moves every shape it moves
    // by one same translation at each of its steps: once it has moved, a
    // shape is checked once, before it is first painted (a part a frame,
    // within the check's share of the budget: what is not checked yet is not
    // shown), and then only the first is checked at each frame. Other drags
    // check every shape at every frame.
    QTransform follow(const QTransform& view, const FrameBudget& budget, quint64 uniformDrag = 0);
    const QSet<const Shape*>& strays() const { return strayTops; }
    // Its items, in the drawing's order; those before `painted()` are in its image (strays left out).
    const DrawItems& drawItems() const { return items; }
    qsizetype painted() const { return paintedTo; }
    // Draws the image moved by the shift over the painter's picture.
    void paint(QPainter& painter, const QTransform& shift) const;

private:
    // One leaf of a top-level shape, whose placement stands for the top's.
    struct Reference {
        const Shape* top = nullptr;
        const Shape* leaf = nullptr;
        XForm inverse; // of its placement when prepared
    };
    static Reference referenceOf(const DrawItem& item);
    // The reference's move: its placement now after the one it was prepared under.
    static XForm moveOf(const Reference& reference);
    // The end of the items of the top whose items begin at `from` (a top's items lie side by side).
    qsizetype topEnd(qsizetype from) const;
    bool copiedIn(qsizetype from, qsizetype end) const;
    // Checks the tops of the items from `checkedTo` on, up to `to` at least
    // and then while the budget's share lasts; true when a painted one strayed.
    bool checkOn(const XForm& move, qsizetype to, const FrameBudget* budget);
    // Every top checked at every frame, for drags that are not uniform.
    bool checkAll(const XForm& move);
    // Paints again from the first item: a painted shape strayed.
    void restart();
    // Makes the part of the image that items [from, to) touch transparent where it is not yet.
    void clearFor(PictureRaster& raster, qsizetype from, qsizetype to);

    DrawItems items;
    std::optional<Reference> first; // of the first top without array copies: the drag's move
    // Every top's but the strays, made when a drag that is not uniform first needs them.
    std::optional<std::vector<Reference>> references;
    QSet<const Shape*> strayTops;
    quint64 checkedDrag = 0; // the uniform drag whose items are checked before they are painted
    qsizetype checkedTo = 0; // the items whose tops are checked
    bool running = false;
    QImage image;
    QRect shown; // device pixels of the image made transparent or painted since: what is shown
    qsizetype paintedTo = 0;
};
