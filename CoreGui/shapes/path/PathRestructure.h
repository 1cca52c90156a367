#pragma once

#include "cutsettings/SubLayer.h"
#include "shapes/path/PathGeometry.h"

#include <QList>

// Operations that rebuild a path's lists without changing its outline, or
// that append geometry to it. They work on PathGeometry; PathShape's members
// of the same names wrap them and add the shape's own bookkeeping.
namespace pathops {

// Appends the other path's vertices and its primitives, re-indexed after ours.
void appendPath(PathGeometry& g, const PathGeometry& other);

// One new path per chain. A chain ends where a primitive does not start at the
// previous one's end vertex; a chain whose last end equals its first start
// record (all fields) closes onto the piece's vertex 0.
QList<PathGeometry> splitSubpaths(const PathGeometry& g);

// Reverses the direction: primitive order, primitive ends and the roles of
// each vertex's two control points. startV stays.
void reverse(PathGeometry& g);

// Moves the first k primitives to the end (k outside 1..count-1: nothing).
// A companion list of the same length is rotated alike.
void rotatePrims(PathGeometry& g, int k, QList<int>* companion = nullptr);

// Rebuilds both lists: unused vertices dropped, equal records (bit for bit)
// merged, vertices numbered in order of first use, and a single chain started
// at its first primitive. startV keeps naming the same record (-1 when no
// primitive uses it any more). A companion list of the primitive count
// follows the primitives.
void compactVertices(PathGeometry& g, QList<int>* companion = nullptr);
// Whether compactVertices would only renumber g's vertices: every vertex is
// used, no two are equal records and the primitives keep their order.
bool compactionOnlyRenumbers(const PathGeometry& g);

// Maps every position and control point through m.
void transformVertices(PathGeometry& g, const XForm& m);

// Inserts v at index k and renumbers the primitives so that every index keeps
// naming the same record.
void insertVertex(PathGeometry& g, const PathVert& v, int k);

// What removeVertex took out, enough for restoreVertex to put it back.
struct RemovedVertex {
    int index = -1;
    int incoming = -1;
    int outgoing = -1;
    PathVert vertex;
    QList<PathPrim> saved;
    qint32 startV = -1; // the path's start-point vertex before the removal
};

// Deletes vertex a; when it joins two primitives they merge into one (a line
// unless both are Beziers), otherwise the primitive that uses it leaves with
// it. Other primitives still using the vertex (a crossing after compaction)
// are moved to a copy of it at the end of the list, so no index dangles.
RemovedVertex removeVertex(PathGeometry& g, int a);
// Undoes removeVertex with its record.
void restoreVertex(PathGeometry& g, const RemovedVertex& r);

// Path building for fonts and importers. A segment starts at the last vertex
// when that one equals the plain vertex made from `from`; otherwise it starts
// at a new vertex. A Bezier's end vertex carries its c1, so the next segment
// starts a vertex of its own there.
void addLine(PathGeometry& g, const Point2& from, const Point2& to);
void addBezier(PathGeometry& g, const Point2& from, const Point2& c0, const Point2& c1, const Point2& to);
// Arc around centre from startAngle to endAngle in the given turning
// direction, in pieces of at most a quarter turn, exactly from `from` to `to`.
void addArc(PathGeometry& g, const Point2& from, const Point2& to, const Point2& centre, float radius,
            float startAngle, float endAngle, bool clockwise);
// Arc through from and to whose middle lies |h| off the chord; a positive
// height bulges to the right of from -> to, a negative one to the left.
void addArcByHeight(PathGeometry& g, const Point2& from, const Point2& to, float h);

// Lead-in and lead-out lines for the job builder. world maps the path to the
// coordinates the leads are made in; signedArea decides the side; an arc lead
// is flattened at flattenTolerance.
struct LeadSpec {
    bool leadIn = false;
    bool leadOut = false;
    float length = 0.0f;
    float angleDegrees = 0.0f;
    LeadStyle style = LeadStyle::Line;
};
void addLeads(PathGeometry& g, const XForm& world, float signedArea, const LeadSpec& lead, float flattenTolerance);

} // namespace pathops
