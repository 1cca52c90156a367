#pragma once

#include <QtGlobal>

class ArrayShape;
class Shape;

// Membership of a shape among a virtual array's sources, taken away and given
// back at the same place, so that an undo restores the sources' order (the
// order in which the array lays them out).

// Clears the shape's array link and removes it from the array's sources;
// answers its former index (-1 when it was not a source).
qsizetype takeArraySource(ArrayShape* array, Shape* shape);
// Adds the shape back at the index (at the end when out of range) and links it.
void giveArraySource(ArrayShape* array, Shape* shape, qsizetype index);
