#pragma once

#include "job/FramePointList.h"

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QList>
#include <QSet>

class CylinderWarp;
class PathShape;
class Shape;

// The outlines that live framing traces with a galvo's red pointer, all
// seven built at once so that a change of mode or option only selects
// another list: the job's bounding rectangle, its convex hull and the
// shapes' contours, each for the job as a whole or shape by shape, and the
// contours of the tool-layer shapes. Every outline is closed back to its
// first point, open paths too. GUI thread only.
class FrameOutlines
{
public:
    enum class Mode { Bounds = 1, Hull = 2, Contour = 3 };

    // What one build reads beside the shapes.
    struct Input {
        // Temporary copies made from virtual arrays: framed, never moved.
        QSet<Shape*> generatedCopies;
        // Bitmaps are framed by the traced outline of their content.
        bool imageBounds = false;
        // The points are stored relative to this (the driver adds it back):
        // the move the shapes already carry, zero when they were not moved.
        Point2 storedRelativeTo;
        // Bends the paths onto a cylinder; null when the correction is off.
        CylinderWarp* cylinderWarp = nullptr;
        int cylinderAxis = 0; // 0: the band runs along X
    };

    FrameOutlines() = default;
    ~FrameOutlines();
    FrameOutlines(const FrameOutlines&) = delete;
    FrameOutlines& operator=(const FrameOutlines&) = delete;

    // Builds everything from the shapes; nothing for an empty list. The
    // containment tree reports through createProgress.
    void build(const QList<Shape*>& shapes, const Input& input);
    // Deletes the framing paths and empties the seven outlines.
    void clear();
    // The outline to trace: the tool contour when asked and there is one,
    // else the mode's whole-job or per-shape list.
    const FramePointList* select(Mode mode, bool individually, bool outsideOnly, bool toolsOnly) const;

    FramePointList boundsAll, boundsEach, hullAll, hullEach, contourOutside, contourAll, toolContour;
    Rect2 outlineBounds;
    bool hasBitmaps = false;
    // The distinct top-level ancestors of the framed shapes, the generated
    // copies left out: what a keyboard move acts on.
    QList<Shape*> movableShapes;
    // The framing paths of the last build, nearest-next ordered (owned).
    QList<PathShape*> paths;

private:
    void collectPaths(Shape* shape, bool imageBounds);
    void collectBitmap(Shape* shape, bool imageBounds);
    void appendPath(PathShape* path);
    void orderPaths();
    void warp(const Input& input);
    QList<FramePointList*> lists();
};
