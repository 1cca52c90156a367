#pragma once

#include "geometry/Point2.h"
#include "geometry/SnapPoint.h"

#include <QList>
#include <QSet>

class ProjectDocument;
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
    // The candidate taken by the last snap, if it was a shape's.
    const SnapPoint* lastObjectSnap() const { return taken >= 0 ? &candidates.at(taken) : nullptr; }

private:
    bool snapToObjects(Point2& point, const ProjectDocument& document, float radius, const QList<Shape*>& exclude);
    // The list as a set, made again only for another list: a drag hands in
    // the same one at every step, and a search of the list for every shape
    // of the drawing would take the square of their numbers.
    const QSet<const Shape*>& excludedSet(const QList<Shape*>& exclude);

    QList<SnapPoint> candidates;
    QList<Shape*> excludedList; // shares its items with the list the set was made of
    QSet<const Shape*> excluded;
    qsizetype excludedTops = 0; // of them, shapes at the top level
    qsizetype taken = -1;
};

// Shift while dragging or drawing: the offset along the nearest of the
// horizontal, vertical and 45 degree directions.
Point2 constrainedToOctant(const Point2& offset);
