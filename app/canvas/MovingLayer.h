#pragma once

#include "canvas/DrawItem.h"

#include "geometry/XForm.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QTransform>

#include <optional>
#include <vector>

class FrameBudget;
class PictureRaster;
class QPainter;
class Shape;

// The shapes a drag moves, painted once into a transparent image of the view
// as they were when the drag began, and shown moved as they move: a frame of
// a drag then costs one image, however many shapes it moves. The image is
// filled a part per frame; what is not in it yet is not shown until it is
// (never where it was). Shapes that do not follow the others (a locked one)
// are left to be drawn as they are.
class MovingLayer
{
public:
    // From the moving shapes' items, prepared before they moved; the raster clears its image.
    void begin(PictureRaster& raster, DrawItems items, QSize pixels, qreal ratio);
    void clear();
    // Clears it and hands over its items (to be let go later).
    DrawItems release();
    bool active() const { return !image.isNull(); }
    bool complete() const { return active() && paintedTo >= qsizetype(items.size()); }
    // Paints more of it while the budget allows `share` of it to have been spent.
    void advance(PictureRaster& raster, const FrameBudget& budget, double share, double nsPerWeight, bool antialias);
    // The move of the shapes since they were prepared, in widget pixels, from
    // the view (millimetres to widget pixels); the shapes that moved otherwise
    // are taken out of the image (to be drawn as they are: `strays`).
    // `uniformDrag`, when not 0, names a drag that moves every shape it moves
    // by one same translation at each of its steps: once its shapes were seen
    // to move as one, only the first is checked at the following frames.
    QTransform follow(const QTransform& view, quint64 uniformDrag = 0);
    const QSet<const Shape*>& strays() const { return strayTops; }
    // Draws the image moved by the shift over the painter's picture.
    void paint(QPainter& painter, const QTransform& shift) const;

private:
    // One leaf of each top-level shape, whose placement stands for the top's.
    struct Reference {
        const Shape* top = nullptr;
        const Shape* leaf = nullptr;
        XForm inverse; // of its placement when prepared
    };
    // The reference's move: its placement now after the one it was prepared under.
    static XForm moveOf(const Reference& reference);

    DrawItems items;
    // Read at every frame: single precision and side by side, so that a drag
    // of tens of thousands of shapes stays cheap to check.
    std::vector<Reference> references;
    QSet<const Shape*> strayTops;
    quint64 checkedDrag = 0; // the uniform drag whose shapes were seen moving as one
    QImage image;
    qsizetype paintedTo = 0;
};
