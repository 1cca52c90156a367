#pragma once

#include <QList>

#include <memory>

class PathShape;
struct Rect2;
class Shape;

// The clipping region of PDF and Illustrator content ("W", "W*"): the area
// inside every clipping path set since the state was saved, in document
// millimetres. Painted paths are cut to it with the boolean engine, so the
// import holds what the file shows, never the clip outlines themselves. A
// copy is cheap (the area is shared and never changed), as the graphics
// state stack needs.
class PdfClipRegion
{
public:
    // Whether any clipping path applies.
    bool isActive() const { return active; }
    // Narrows the region to the area of the paths (each taken as closed).
    // False, with the region left as it was, when the boolean engine cannot
    // take the paths (a coordinate beyond its range).
    bool narrow(const QList<PathShape*>& paths);
    // Cuts filled paths to the region. Paths wholly inside stay as they are
    // (curves kept); others are replaced by the closed outlines of their
    // area inside it (none when nothing is left). Takes the paths; the
    // result is the caller's.
    QList<PathShape*> clipArea(QList<PathShape*> paths) const;
    // Cuts stroked paths to the region: the line work inside it, split where
    // it crosses the region's edge. False, with the paths left alone, when
    // the region is more than one outline or the cut was refused (the caller
    // keeps them unclipped).
    // On success takes the paths; the result is the caller's.
    bool clipLines(QList<PathShape*>& paths, QList<Shape*>& out) const;
    // Whether the box (document millimetres) lies wholly inside the region,
    // so that a shape within it needs no cut; true without a clip.
    bool contains(const Rect2& box) const;

private:
    bool active = false;
    std::shared_ptr<Shape> area; // null while active: nothing is visible
};
