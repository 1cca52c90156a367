#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

class Shape;

// The prepared vertex arrays a preview draws from: the cut segments of a
// shape list in order with their power, the travel moves between them, and
// for every segment the list entry and primitive it came from. Built once per
// list, so that every frame, animation step and pick reads flat arrays and
// never walks the shapes again.
//
// Segments and travels are stored as point pairs (start, end) in document
// millimetres, ready for QPainter::drawLines. A zero-length primitive (a
// raster dot) becomes a segment DotLength long, so that it shows.
class PreviewModel
{
public:
    // How Bezier primitives become segments: as the chord between their ends
    // (what a job's drivers cut) or flattened into several segments.
    enum class Curves { Chords, Flattened };

    // One list entry: its segments are firstSegment .. firstSegment + segments - 1.
    struct Entry {
        qsizetype firstSegment = 0;
        qsizetype segments = 0;
        float speed = 0.0f; // mm/s of its layer; 0 without a layer
        int passes = 1;
        bool closedLoop = false;
    };

    static constexpr double DotLength = 0.01;
    // Flattening tolerance of curves in millimetres.
    static constexpr double CurveTolerance = 0.01;

    // Paths (kind 0) give segments; other shapes give none but keep their
    // entry, so that entry i is shapes[i]. Travel starts at start (a job's
    // origin), else at the first segment.
    void build(const QList<Shape*>& shapes, const std::optional<QPointF>& start, Curves curves);
    void clear();

    qsizetype segmentCount() const { return segmentPrim.size(); }
    qsizetype travelCount() const { return travelBefore.size(); }
    const QList<QPointF>& segmentPoints() const { return segmentLines; }
    const QList<QPointF>& travelPoints() const { return travelLines; }
    // The number of travels that come before segment index (all of them for segmentCount()).
    qsizetype travelsBefore(qsizetype segment) const;
    // The travel that leads to segment index; -1 when the head is already there.
    qsizetype travelInto(qsizetype segment) const;
    // Laser power of a segment in percent of full power.
    float segmentPower(qsizetype segment) const { return powers.at(segment); }
    int segmentEntry(qsizetype segment) const { return segmentShape.at(segment); }
    int segmentPrimitive(qsizetype segment) const { return segmentPrim.at(segment); }
    const QList<Entry>& entries() const { return entryList; }

    const QPointF& startPoint() const { return origin; }
    double cutLength() const { return cutTotal; }
    double travelLength() const { return travelTotal; }
    // The union of the segments; empty without any.
    QRectF bounds() const;

    // The segment nearest to a document point and its distance in millimetres;
    // -1 when there is none.
    qsizetype nearestSegment(const QPointF& point, double& distance) const;

private:
    void addPath(Shape* shape, int entry, Curves curves);
    void addSegment(const QPointF& from, const QPointF& to, float power, int entry, int prim);

    QPointF origin;
    QPointF head;
    bool headKnown = false;
    QList<QPointF> segmentLines;
    QList<QPointF> travelLines;
    QList<qsizetype> travelBefore; // the segment each travel leads to
    QList<float> powers;
    QList<int> segmentShape;
    QList<int> segmentPrim;
    QList<Entry> entryList;
    double cutTotal = 0.0;
    double travelTotal = 0.0;
    QPointF low, high; // corners of the segments' bounds
};
