#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <QImage>
#include <QList>

#include <memory>

class BitmapShape;
class PathShape;
class ProgressReporter;
class RasterRamp;
class Shape;

// One straight outline edge in scan space, lower end first.
struct ScanEdge {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    Shape* shape = nullptr;
    float power = 1.0f; // power factor of the edge's first vertex
    int winding = 1;    // +1 when the edge runs towards larger scan y
};

// Where a scan line crosses an outline.
struct ScanCrossing {
    float x = 0.0f;
    int winding = 1;
    float power = 1.0f;
};

// The crossings of one line, sorted by x; crossings 2k and 2k+1 bound a burn
// segment (even-odd).
using ScanLine = QList<ScanCrossing>;

// Turns filled shapes into raster scan lines: parallel lines at a fixed
// interval and angle, cut where they cross the outlines, written as one path
// of burn segments, overscan points and travel points.
//
// Scan space: the shapes' bounds centre at the origin, rotated by the scan
// angle, so that every scan line is horizontal. Output conventions: every
// vertex carries its power factor in c0x and c1x; primitives are lines; a
// primitive from a vertex to itself is an overscan or travel point; the smooth
// flag marks the first vertex of each scan line. The path carries the shapes'
// cut setting, the scan-output flag and the scan angle.
//
// One scanner serves all runs of a build; GUI thread only.
class RasterScanner
{
public:
    RasterScanner();
    ~RasterScanner();
    RasterScanner(const RasterScanner&) = delete;
    RasterScanner& operator=(const RasterScanner&) = delete;

    // Scans the shapes into output (null after an allocation failure).
    void run(const QList<Shape*>& shapeList, float angle, float lineInterval, float overscanLength,
             bool bidirectional, bool floodFill, float gap);

    // Settings the caller writes before a run.
    float lineShift = 0.0f;     // mm, alternating sign on bidirectional lines
    float startAdjust = 0.0f;   // mm, added to every line
    float dotCorrection = 0.0f; // mm cut from both ends of every segment
    bool axisAlignedStep = false;
    bool snake = false; // flood fill as one back-and-forth path
    int threshold = 128;
    ProgressReporter* progress = nullptr; // not owned
    int progressBase = 0;
    int progressSpan = 1;
    bool imageOnly = false; // stop after sampling (processed image wanted)

    PathShape* output = nullptr; // owned; the caller takes it and clears the field

    // Scan-space state of the current run; the image samplers read and write it.
    XForm toScan;
    XForm toWorld;
    Point2 centre;
    bool vertical = false;
    bool horizontal = false;
    float angleRad = 0.0f;
    float interval = 0.0f;
    float overscan = 0.0f;
    float mergeGap = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float imageRowOffset = 0.0f;
    int firstLine = 0;
    int lastLine = 0;
    int lineCount = 0;
    QList<Shape*> shapes; // not owned
    QList<ScanLine> lines;
    QList<float> lineY;
    Rect2 scanBounds;
    // Set when an image could not be sampled (too large, out of memory); the
    // rasterising stage reports it and stops.
    bool imageFailed = false;
    QImage processedImage; // left by the samplers when imageOnly is set

    // Output steps, public for the image samplers and tests.
    void addCrossing(float x, int winding, float power, int line);
    void emitLines(PathShape& path, float lineOffset, bool bidirectional);
    void emitDots(PathShape& path, float lineOffset, bool bidirectional);
    // Flood-fill orders (RasterScannerFloodFill.cpp).
    void emitIslands(float lineOffset, bool bidirectional);
    void snakeFill(float lineOffset, bool connect);
    int nextLineWithSegments(int start, int step) const;
    int nearestSegmentLine(int start, int step, float x, float lineInterval) const;

    // Bitmaps are handed to the image samplers (the crossings of their rows).
    void sampleImage(BitmapShape& bitmap);

    // The burn segments of a line that lie closer than this (mm) are dropped.
    static constexpr float minSegment = 0.01f;

private:
    QList<ScanEdge> edges;
    std::unique_ptr<RasterRamp> ramp; // set for the output of a ramp-mode layer

    void prepareRamp();
    // One burn segment from scan x `from` to `to` (travel order) as pieces of
    // constant ramp factor; `shift` is the line shift already added to x.
    void emitRampSegment(PathShape& path, float from, float to, float y, float shift, float power);

    static void alignToPixelRows(BitmapShape& bitmap, float& angle, float& lineInterval);
    void collectEdges(Shape* shape);
    void addShapeCrossings();
    void writeOutput(bool floodFill, bool bidirectional);
    void dropShortSegments();
    void setProgressLine(int line);
    // World point of scan x on the line at scan height y.
    Point2 worldPoint(float sx, float y) const;
    int addVertex(PathShape& path, float sx, float y, float power, bool lineStart);
};

class BitmapShape;

// The bitmap's processed image as its layer engraves it (the layer's
// resolution, no lines made), laid out as the device outputs it: mirrored
// horizontally when the device mirrors X, vertically unless it mirrors Y.
// Null when the bitmap has no layer or could not be sampled.
void renderProcessedBitmap(RasterScanner& scanner, BitmapShape& bitmap, QImage& image);
