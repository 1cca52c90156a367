#include "job/MarkSlice.h"

#include "shapes/Shape.h"

bool sliceCenterLess(const MarkSlice& a, const MarkSlice& b)
{
    return b.centre > a.centre;
}

void releaseMarkSlices(QList<MarkSlice>& slices)
{
    for (MarkSlice& slice : slices)
        qDeleteAll(slice.ownedShapes);
    slices.clear();
}
