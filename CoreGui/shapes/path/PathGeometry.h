#pragma once

#include "shapes/path/PathVert.h"
#include "geometry/XForm.h"

#include <QList>

// The editable geometry of one path: its vertex list, its primitive list and
// its start-point vertex (-1 for none). The path editing algorithms work on
// this plain value so that they run the same on a document path, on a job
// builder's working copy and in benchmarks; PathShape hands its lists in and
// takes the results back.
struct PathGeometry {
    QList<PathVert> verts;
    QList<PathPrim> prims;
    qint32 startV = -1;

    Point2 startPos(qsizetype prim) const { return verts.at(prims.at(prim).p0).pos(); }
    Point2 endPos(qsizetype prim) const { return verts.at(prims.at(prim).p1).pos(); }
};

// The vertex with position, both control points mapped through m; the smooth flag is kept.
PathVert mapVertex(const XForm& m, const PathVert& v);
