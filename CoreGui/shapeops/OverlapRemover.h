#pragma once

#include <QList>

class ProgressReporter;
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
    // progress (optional) moves from `from` to `to` over the shapes.
    void find(float tol, ProgressReporter* progress = nullptr, int from = 0, int to = 0);
    // Removes duplicates and trims overlapping segments in place, on vertex
    // positions as stored (the paths must carry no transform). Primitives are
    // taken as straight segments; of a duplicate pair the higher-ranked shape
    // loses its copy.
    void run(float tolerance, ProgressReporter* progress = nullptr, int from = 0, int to = 0);
    // Deletes the hit's primitives from its path; a remaining single run
    // starts just after the gap.
    static void deletePrims(const OverlapHit& hit);

    QList<Shape*> shapes; // groups already replaced by their leaves; borrowed
    QList<OverlapHit> hits;

private:
    template <typename Visit>
    void forEachNeighbourhood(float tolerance, ProgressReporter* progress, int from, int to, Visit visit);
};

// Runs the overlapping-line search and moves its hits to out (what out held
// before is dropped); the searcher's hit list is left empty.
void findOverlappingLines(OverlapRemover& searcher, QList<OverlapHit>& out, float tol, ProgressReporter* progress,
                          int from, int to);
