#include "job/MarkSlice.h"

#include "shapes/Shape.h"

void releaseMarkSlices(QList<MarkSlice>& slices)
{
    for (MarkSlice& slice : slices)
        qDeleteAll(slice.ownedShapes);
    slices.clear();
}
