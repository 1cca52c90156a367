#pragma once

#include "geometry/Point2.h"

#include <QList>

class Shape;

// Both tab sets of a shape and their manual and active bits, for commands
// that must put a shape's tabs back exactly (reading tabs re-snaps manual
// points and may drop some, so a list taken after a change is not enough).
struct ShapeTabState {
    QList<Point2> tabsA;
    QList<Point2> tabsB;
    quint8 bits = 0;

    static ShapeTabState of(const Shape* shape);
    // Puts the sets and bits back and marks the tabs for rebuilding.
    void restore(Shape* shape) const;
};

// Whether the shape's active tab set holds manually placed tabs.
bool hasManualTabs(const Shape* shape);
