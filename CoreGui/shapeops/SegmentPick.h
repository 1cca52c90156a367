#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <QList>
#include <QSet>

class PathShape;
class Shape;

// The stretch of a path between the two nearest places where lines cross it
// on either side of a point the user indicated: what the trim tool and the
// node editor's trim remove (or move to another layer). pick() finds it
// among the shapes around; the trim commands (undo/TrimPathCommand.h) carry
// it out. Offsets along the subpath are primitive index + curve parameter.
class SegmentPick
{
public:
    // One crossing on the picked subpath.
    struct Hit {
        int prim = 0;
        double t = 0.0;
        Point2 point; // world
        Shape* cause = nullptr;
    };

    void reset();
    // Picks the stretch of the shape's subpath around primitive prim at t
    // (world coordinates throughout), with the crossings of the candidate
    // shapes (the shape itself among them for its self-crossings). False
    // for a shape without a path form of its own (text, image, group...), a
    // subpath nothing crosses, or a closed subpath crossed only once.
    bool pick(Shape* shape, int prim, float t, const QList<Shape*>& candidates);
    // The area in which candidates are looked for: the shape's bounds grown by margin.
    Rect2 searchArea(Shape* shape) const;
    // Whether the stretch is the whole path (the trim tool refuses it).
    bool isWholePath() const;

    // The crossings of picked primitive i (world bounds) with one candidate;
    // how many were added.
    int primIntersections(int i, const Rect2& bounds, Shape* candidate);

    float margin = 0.05f; // mm: loose ends this short of the path still cross it
    Shape* shape = nullptr;
    PathShape* path = nullptr;
    QList<int> chain;
    QSet<Shape*> cutters;
    Point2 cut1;
    int cut1Pos = -1;
    float cut1T = 0.0f;
    int clickedPos = -1;
    Point2 cut2;
    int cut2Pos = -1;
    float cut2T = 0.0f;
    bool closed = false;
    QList<Hit> hits;

private:
    void findChain(int prim);
    void addSelfCrossings();
    int leafIntersections(int i, const Rect2& bounds, Shape* leaf);
    int pathIntersections(int i, const Rect2& bounds, Shape* owner, PathShape& other);
    int looseEndHits(int i, const QPointF& end, Shape* owner);
    // Whether a crossing of the picked path with itself is where primitives i and j meet.
    bool isJunction(int i, int j, const Point2& point) const;
    bool chooseStretch(double click);
    Rect2 primWorldBounds(const PathShape& p, int prim, const XForm& m) const;
    void addHit(int prim, double t, const Point2& point, Shape* cause);

    XForm world; // of the picked shape
};
