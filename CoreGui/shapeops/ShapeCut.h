#pragma once

#include <QList>
#include <QPair>

class BitmapShape;
class PathShape;
class Shape;

// Cuts shapes with one closed cutter and sorts the results into what lies
// inside the cutter and what lies outside it. Line work is split at its
// crossings with the cutter; closed shapes on filled layers are cut as areas
// (all of one layer together, even-odd); images are not cut but paired with
// a mask outline for their crop. Every result is a new shape the caller
// takes over; the record deletes only its cutter.
class ShapeCut
{
public:
    // A copy of an image and the outline that is to become its crop.
    using MaskPair = QPair<Shape*, Shape*>;

    ShapeCut() = default;
    ~ShapeCut();
    ShapeCut(const ShapeCut&) = delete;
    ShapeCut& operator=(const ShapeCut&) = delete;

    // The last shape of the list becomes the cutter (a flattened copy in
    // world coordinates), the others are to be cut. False, with nothing to
    // cut, when the list is empty or the last shape has no single outline.
    bool setShapes(const QList<Shape*>& list);
    // Cuts every shape (groups walked in child order) into the result lists.
    // False, with every result list empty, when there is no cutter or the
    // boolean engine refused a filled shape or the cutter (a coordinate not
    // finite or beyond its range): a cut without those areas would lose them.
    bool run();
    // Whether the cutter contains the path (world coordinates).
    bool cutterContains(PathShape& path);

    QList<Shape*> insideWhole;
    QList<Shape*> outsideWhole;
    QList<Shape*> insidePieces;
    QList<Shape*> outsidePieces;
    QList<MaskPair> insideMasks;  // masked by a copy of the cutter
    QList<MaskPair> outsideMasks; // masked by the cutter and the image's own outline
    QList<Shape*> shapes;         // not owned
    PathShape* cutter = nullptr;  // owned
    // The cutter is convex, so the one-sided edge test may accept containment.
    bool quickTest = false;
    QList<Shape*> areaQueue; // closed copies on filled layers, cut by area at the end

    // Reconnects pieces whose ends meet within 0.005 mm (the split leaves a
    // closed path's seam as two pieces); joined pieces are replaced.
    static void rejoinPieces(QList<Shape*>& pieces);

private:
    void addShape(Shape* shape);
    void cutShape(Shape* shape);
    void cutBitmap(BitmapShape* bitmap);
    // False when the boolean engine refused one of the areas.
    bool cutQueuedAreas();
    void discardResults();
    // The parts of a split path, one piece per subpath, rejoined.
    static void takePieces(PathShape* part, QList<Shape*>& into);
};
