#pragma once

#include "shapes/path/PathVert.h"

#include <QList>

class PathShape;

// Builds the vertex and primitive lists of one imported DXF path: vertices
// start with the line controls (1, 0), Beziers set the controls they use.
struct DxfPathBuilder {
    QList<PathVert> verts;
    QList<PathPrim> prims;

    int vertexCount() const { return int(verts.size()); }
    Point2 last() const { return verts.last().pos(); }
    void addVertex(const Point2& p) { verts.append(PathVert(p)); }
    // A vertex at p and a line from the previous last vertex.
    void lineTo(const Point2& p);
    // A line between two existing vertices.
    void addLine(int from, int to) { prims.append(PathPrim(PathPrim::Line, from, to)); }
    // Cubic pieces (start, control, control, end each) continuing from the
    // last vertex (or from the first piece's start when there is none).
    void appendPieces(const QList<Point2>& pieces);
    // The arc over the chord from the last vertex to b whose bulge is the
    // tangent of a quarter of its sweep (negative: clockwise; the mirror flag
    // turns it over); b alone with a line when the arc is empty.
    void appendBulgeArc(const Point2& a, const Point2& b, double bulge, bool mirror);
    // When the last vertex lies within tol of vertex 0, the outline closes
    // on vertex 0 instead: the last primitive ends there and the last vertex goes.
    void mergeClosingVertex(float tol);
    // A new path holding the lists (the caller owns it).
    PathShape* take();
};
