#pragma once

#include "shapeops/GuillotinePacker.h"

#include <QList>

class Shape;

// One rectangle to nest: a shape's bounds grown by the nesting padding.
struct NestItem {
    Shape* shape = nullptr; // what the item stands for; never read here
    PackRect bounds;        // world position and size, written by the caller
    PackRect placement;     // a copy of bounds on entry; the result after a run
    bool placed = false;
};

// The smallest container found for one ordering of the items; valid false
// when no trial container below the target took them all.
struct ContainerSearch {
    NestSize size;
    bool valid = false;
};

// Packs item rectangles into a target rectangle: a guillotine packing tried
// over five orderings of the items, each with a search for the smallest
// container that takes them all; when none fits completely, the ordering that
// places the most items into the whole target. GUI thread.
class NestOptimizer
{
public:
    // Writes placement and placed of every item with a positive perimeter and
    // returns the extent used (zero area: nothing placed). Unplaced items get
    // an all-zero placement.
    static NestSize Execute(QList<NestItem>& items, const NestSize& target, bool allowRotate);
};

// The three-phase search (both sides, width only, height only) for the
// smallest trial container below the target that takes the ordering; the
// full target itself is never tried, and a container wider or taller than
// the target is never returned.
ContainerSearch findSmallestContainer(GuillotinePacker& packer, const QList<NestItem*>& ordering,
                                      const NestSize& target);
