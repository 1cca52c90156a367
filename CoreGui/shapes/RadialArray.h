#pragma once

#include "geometry/Point2.h"

#include <QList>

class Shape;
class ShapeLinkTarget;

// Copies of a set of shapes laid out around a centre (the radial array
// dialog). The copies stay here until the caller takes them or clears them.
class RadialArray
{
public:
    RadialArray() = default;
    // Unlinks and deletes the remaining copies; the sources are not touched.
    ~RadialArray();
    RadialArray(const RadialArray&) = delete;
    RadialArray& operator=(const RadialArray&) = delete;

    // Replaces the copies: a full circle holds count items including the
    // sources, an open arc count copies after them, the last at endAngle.
    // Runs the other way round when the device mirrors exactly one axis.
    void generate();
    void generate(bool deviceMirrorX, bool deviceMirrorY);
    void clearCopies();

    int count = 12;
    float startAngle = 0.0f; // degrees
    float endAngle = 360.0f;
    bool rotateCopies = true;
    bool centreOnLastSource = false; // the last source marks the centre and is not copied
    bool incrementSerials = true;
    int serialStep = 1;
    Point2 centre;
    QList<Shape*> sources; // not owned
    QList<Shape*> copies;  // owned
    ShapeLinkTarget* document = nullptr;
};
