#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QList>

#include <polyclipping/clipper.hpp>

#include <memory>

class GroupShape;
class PathShape;
class Shape;

// The area a clip leaves visible, in document millimetres, held as the
// polygons of the clipping library without overlaps. Each part is added with
// its own fill rule, so a self-intersecting outline clips to its non-zero
// area unless its rule is even-odd, and the parts join as a union.
class SvgClipArea
{
public:
    enum class FillRule { NonZero, EvenOdd };

    // Adds the area the shapes' outlines enclose together under the rule.
    void add(const QList<Shape*>& outlines, FillRule rule);
    // Adds a polygon of corners (a viewport's box).
    void addPolygon(const QList<Point2>& corners);
    bool isEmpty() const { return area.empty(); }
    // Whether the clipping library refused a part (it throws on coordinates
    // out of its range; they are held inside it): the area is then unknown.
    bool wasRefused() const { return refused; }
    // Whether the box lies wholly inside: what it bounds needs no cut.
    bool holds(const Rect2& box) const;
    // The area as closed paths, for the boolean engine; none when empty.
    std::unique_ptr<GroupShape> outlines() const;
    // The parts of an open shape's lines that lie inside: new open paths of
    // straight segments (curves flattened), none when nothing is inside.
    QList<PathShape*> cutOpen(Shape* shape) const;

private:
    void unite(const ClipperLib::Paths& part, ClipperLib::PolyFillType rule);

    ClipperLib::Paths area;
    bool refused = false;
};
