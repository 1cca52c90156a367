#pragma once

#include "shapes/PooledList.h"

#include <QList>

class BitmapShape;
class OverlapRemover;
class QProgressDialog;
class QWidget;
class Shape;
class ShapeList;
struct OverlapHit;
struct ShapeCompareSet;
struct ShapeImageRenderer;

// Appends to out the shapes that shape stands for: nothing when it is
// excluded, a group's leaves (with descendGroups; nothing otherwise), a
// virtual array's real copies (their leaves), otherwise the shape itself.
// The copies made for arrays go into madeCopies, which must be an owning
// list, so the caller frees them with it; out only borrows its entries.
void collectLeafShapes(QList<Shape*>& out, Shape* shape, const QList<Shape*>& exclusions, bool descendGroups,
                       ShapeList& madeCopies);

// Appends every vertex of source to the end of target, in order.
void appendVertices(PooledVertList& target, const PooledVertList& source);

// Runs the duplicate search at 0.025 mm over the searcher's shapes (its
// progress dialog under progressParent) and hands its duplicates to out.
void findDuplicateShapes(ShapeCompareSet& searcher, QList<Shape*>& out, QWidget* progressParent);

// Runs the overlapping-line search and moves its hits to out (what out held
// before is dropped); the searcher's hit list is left empty.
void findOverlappingLines(OverlapRemover& searcher, QList<OverlapHit>& out, float tol, QProgressDialog* progress,
                          int from, int to);

// The shapes rendered into a new image shape (the caller's) on the image
// layer of layerIndex (layer 0 when out of range), placed on the area the
// render covered; none when they render to no image.
BitmapShape* shapesToBitmapShape(ShapeImageRenderer& renderer, const QList<Shape*>& shapes, int layerIndex);
