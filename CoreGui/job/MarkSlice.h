#pragma once

#include <QList>

class Shape;

// One slice of a rotary or split marking run: a band along the split axis,
// measured from the field centre, the axis position at which it is marked
// and what is marked there.
struct MarkSlice {
    float start = 0.0f; // mm from the field centre
    float end = 0.0f;
    float centre = 0.0f;
    int targetSteps = 0;
    float snappedCentre = 0.0f; // the centre on a whole motor step (toward zero)
    float snapOffset = 0.0f;    // snappedCentre - centre
    QList<Shape*> shapes;       // in marking order
    QList<Shape*> ownedShapes;  // made for the slice; empty when shapes are the builder's own
};

// The order of a run's slices by centre, for a stable sort: true exactly
// when b's centre is greater (equal centres keep their order, and a NaN
// centre compares false either way).
bool sliceCenterLess(const MarkSlice& a, const MarkSlice& b);

// Deletes the shapes each slice owns and empties the list.
void releaseMarkSlices(QList<MarkSlice>& slices);
