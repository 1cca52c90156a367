#pragma once

#include "geometry/Point2.h"

#include <QByteArray>
#include <QColor>

class AITranslator;
class PathShape;
struct ContentCursor;

// Builds the paths of PDF and Illustrator content: each subpath a path shape
// of its own, listed in the translator's pendingPaths until a painting
// operator adds the shapes to the current group (registered under the paint
// colour) or a discarding one deletes them. Line vertices carry the control
// points (1, 0) and no smooth flag.
class PdfPathBuilder
{
public:
    PdfPathBuilder(AITranslator& translator, ContentCursor& cursor);

    // Content units through the current matrix to document millimetres.
    Point2 map(float x, float y) const;

    void moveTo(const Point2& p);
    // Segments without an open path (before any move, after painting) start
    // one at the current point.
    void lineTo(const Point2& p);
    void curveTo(const Point2& c1, const Point2& c2, const Point2& p);
    // "v": the first control point is the current vertex.
    void curveV(const Point2& c2, const Point2& p);
    // "y": the second control point is the end point.
    void curveY(const Point2& c1, const Point2& p);
    void rectangle(float x, float y, float w, float h);
    // Painting operators; "h" and the stroke ones close only the last
    // subpath, the fill ones every subpath.
    void paint(const QByteArray& word);
    // "n" and friends: every pending path is deleted.
    void discard();

private:
    void beginPath();
    void ensureOpenPath();
    qint32 appendVertex(const Point2& p);
    void appendPrim(qint32 type, qint32 from, qint32 to);
    void appendBezier(const Point2& c1, const Point2& c2, const Point2& p);
    Point2 vertexPosition(qint32 vertex) const;
    void closeLastPath(const QByteArray& word);
    // Snaps the subpath shut within the auto-close distance; the closing line
    // when asked and its ends are apart.
    void closeSubpath(PathShape* path, bool addClosingLine);
    void applyPendingClip();
    // Adds the pending paths to the current group, cut to the clipping
    // region (as areas when the operator fills, as lines when it strokes).
    void paintPending(const QColor& color, bool fills);

    AITranslator& t;
    ContentCursor& cursor;
    float fx;
    float fy;
};
