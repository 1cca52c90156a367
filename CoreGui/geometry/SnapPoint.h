#pragma once

#include <QtGlobal>

class Shape;

// One snap candidate appended by Shape::FindSnap. The canvas owns the list,
// measures each candidate's distance and takes the nearest.
struct SnapPoint {
    enum Kind : qint32 {
        Centre = 1,          // centre of a shape's bounds
        Vertex = 2,
        OutgoingControl = 4, // a curve's control point at its start vertex
        IncomingControl = 5, // a curve's control point at its end vertex
        Nearest = 6,         // nearest point on a primitive
        Midpoint = 7,        // midpoint of a primitive
    };
    // Option bits handed to FindSnap: a set bit switches candidates off.
    enum Option : int {
        NoCentre = 0x02,
        NoVertices = 0x04,
        NoControlPoints = 0x08,
        NoNearest = 0x40,
        NoMidpoints = 0x80,
        NotInsideGroups = 0x2000,
        SkipLocked = 0x4000,
    };

    float x = 0.0f;
    float y = 0.0f;
    qint32 kind = Centre;
    qint32 index = -1; // vertex index (2, 4, 5), primitive index (6, 7), -1 for the centre
    Shape* shape = nullptr; // none for the centre
    float distance = 1e26f;
};
