#pragma once

#include <QList>

class QProgressDialog;
class Shape;

// The primitives of one shape found to overlap others.
struct OverlapHit {
    Shape* shape = nullptr;
    QList<int> prims; // ascending
};

// Finds line primitives that coincide within a tolerance or lie along one
// another. A shape's position in shapes is its rank: of a duplicate pair only
// the lower-ranked shape reports, of a segment lying on a longer one the
// shape with the shorter segment.
class OverlapRemover
{
public:
    // Changes nothing; fills hits, comparing in world coordinates. The
    // progress dialog (optional) moves from `from` to `to` over the shapes.
    void find(float tol, QProgressDialog* progress, int from, int to);

    QList<Shape*> shapes; // groups already replaced by their leaves; borrowed
    QList<OverlapHit> hits;
};
