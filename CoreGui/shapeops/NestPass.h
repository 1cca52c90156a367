#pragma once

#include "geometry/Point2.h"
#include "geometry/XForm.h"
#include "shapeops/GuillotinePacker.h"

#include <QHash>
#include <QList>
#include <QString>

class PathShape;
class Shape;
struct PathTreeNode;

// What one Quick Nest run reads of the preferences.
struct NestSettings {
    float padding = 0.0f;    // grown onto every side of each item
    float edgeBuffer = 0.0f; // taken off every side of the target
    bool lockInner = true;   // outlines inside another move with it
    bool lockRotation = true;
    float tolerance = 0.05f; // curve flattening for the hulls
    bool mirrorX = false;    // the view's mirroring: a quarter turn goes the other way
    bool mirrorY = false;
};

// Which selected shape each temporary outline stands for.
using OutlineSources = QHash<const Shape*, Shape*>;

// One item to nest: an outline in world coordinates (owned by the run) and
// the containment-tree nodes whose source shapes follow it when it moves.
struct NestPiece {
    PathShape* outline = nullptr;
    QList<const PathTreeNode*> nodes;
};

struct NestPassResult {
    QList<NestPiece> unnested;
    QList<Shape*> moved;
    QList<XForm> transforms;
    bool failed = false;
};

// Packs the pieces' bounds (grown by the padding) into a container of the
// size whose minimum corner is origin, turns and moves each placed outline
// there and records the new local transforms of the shapes that follow it.
// Fails when nothing was placed or the extent exceeds the size.
NestPassResult nestPass(const QList<NestPiece>& pieces, const NestSize& size, const Point2& origin,
                        const NestSettings& settings, const OutlineSources& sources);

// Records the node's source shape with the local transform that moves it as
// `move` moved its outline; with recurse, every node below too. A shape
// already in the list is not recorded again.
void applyOutlineMove(const PathTreeNode* node, const XForm& move, const OutlineSources& sources,
                      QList<Shape*>& shapes, QList<XForm>& transforms, bool recurse);

// Closed outlines of the shapes in world coordinates, each mapped to the
// shape it stands for: one convex hull for a text or a group, one outline
// per closed piece otherwise. Virtual arrays are left out: their generated
// copies are not shapes of the document that could be moved. Owned by the caller.
QList<PathShape*> collectNestOutlines(const QList<Shape*>& shapes, float tolerance, OutlineSources& sources);
QList<PathShape*> outlinePieces(Shape* shape, OutlineSources& sources);

// The direction (radians) of the hull edge that, turned parallel to the x
// axis with XForm::rotate, gives the smallest axis-aligned bounding box.
float minimalBoundsAngle(PathShape* outline, float tolerance);

// Turns the outline about the centre of its bounds (in XForm::rotate's sense).
void turnAboutCentre(PathShape& outline, float angle);

// The selected axis-aligned rectangle with the largest bounds, or none after
// showing why there is none.
Shape* findNestTarget(const QList<Shape*>& selection);

// The title of every message the Quick Nest command shows: each one says it
// could not nest.
QString quickNestFailureTitle();
