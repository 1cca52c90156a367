#pragma once

#include "geometry/Point2.h"
#include "geometry/SnapPoint.h"
#include "geometry/XForm.h"
#include "shapes/path/PathVert.h"

#include <QList>
#include <QSet>

#include <vector>

class ProjectDocument;
class PathShape;
class Shape;

// Snapping of the pointer for the tools: to the nearest snap point of the
// drawing's shapes within the object-snap radius when object snapping is on,
// else to the grid when grid snapping is on. The canvas owns the candidate
// list that the shapes append to.
class CanvasSnapper
{
public:
    // `pixelsPerMm` turns the radius (pixels) into millimetres; the shapes in
    // `exclude` (those being dragged) offer no points.
    Point2 snap(const Point2& point, const ProjectDocument* document, double pixelsPerMm,
                const QList<Shape*>& exclude = {});
    // Does ahead what the snaps of a drag that excludes `exclude` (the same
    // list, as the drag will hand it in) would do at their first: a press
    // calls it, before the pointer has moved far enough to drag.
    void prepare(const ProjectDocument* document, const QList<Shape*>& exclude);
    // The candidate taken by the last snap, if it was a shape's.
    const SnapPoint* lastObjectSnap() const { return taken >= 0 ? &candidates.at(taken) : nullptr; }

private:
    bool snapToObjects(Point2& point, const ProjectDocument& document, float radius, const QList<Shape*>& exclude);
    // What is known of the excluded list is kept while the same list comes
    // (a drag hands in the same one at every step).
    void follow(const QList<Shape*>& exclude);
    // Whether the list holds every top-level shape of the document.
    bool coversDocument(const ProjectDocument& document);
    // A look-up in the list as a set: a search of the list for every shape
    // near the pointer would take the product of their numbers.
    bool excludes(const Shape* shape);
    const QSet<const Shape*>& excludedSet();
    // The document's top-level shapes in drawing order, taken again only
    // when its list changed: stepping through them side by side, the next
    // ones fetched ahead, costs a fraction of following the list's links.
    const QList<Shape*>& topsOf(const ProjectDocument& document);
    // The snaps of the top-level shape at this index of `tops`.
    void snapAt(qsizetype top, const Point2& point, float radius, int options);
    // Ask ahead of a path's snap for its lists, then for the first of their records.
    static void fetchLists(const Shape* shape);
    void fetchRecords(qsizetype top) const;
    // A drag's copies of the paths of lines it snaps to (made as it is
    // readied, for its list of excluded shapes and the document's list of
    // shapes as they are then), each used while the path's lists and
    // transform are still the ones copied.
    struct PathCopy {
        PathShape* path = nullptr;
        QList<PathVert> verts; // held: a write to the path's lists detaches them from these
        QList<PathPrim> prims;
        XForm world;
        qsizetype firstPoint = 0; // the first of its vertices in copiedPoints, mapped by `world`
    };
    void copyPaths();
    void dropCopies();
    const PathCopy* copyOf(qsizetype top) const;

    QList<SnapPoint> candidates;
    QList<Shape*> excludedList; // shares its items with the caller's list
    QSet<const Shape*> excluded;
    bool excludedMade = false;
    qsizetype excludedTops = -1; // of them, shapes at the top level; -1 not counted yet
    QList<Shape*> tops;
    const ProjectDocument* topsDocument = nullptr;
    quint64 topsVersion = 0;
    qsizetype taken = -1;
    std::vector<PathCopy> copies;
    std::vector<qint32> copyAt; // for each of `tops`, its copy; -1: none (empty: no copies)
    std::vector<Point2> copiedPoints;
};

// Shift while dragging or drawing: the offset along the nearest of the
// horizontal, vertical and 45 degree directions.
Point2 constrainedToOctant(const Point2& offset);
