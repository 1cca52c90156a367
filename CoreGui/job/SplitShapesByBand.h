#pragma once

#include <QList>

class Shape;

// Appends to result, for each path of shapes that reaches into the band
// low <= c < high (c the X coordinate when alongX, else Y), a clone of it
// when it lies wholly inside, or a copy cut down to the band, its segments
// taken as straight lines between their stored vertices. Shapes of other
// kinds are skipped. The result shapes are new and belong to the caller;
// the input shapes are not changed.
void splitShapesByBand(QList<Shape*> shapes, float low, float high, bool alongX, QList<Shape*>& result);
