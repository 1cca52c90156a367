#pragma once

#include "shapes/path/PathGeometry.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

class PagePopulator;

// A burn segment of one scan line, mm.
struct ScanSegment {
    float x0 = 0.0f;
    float x1 = 0.0f;
    float power = 1.0f;
};

// How the lines of a scan are laid out in its path, mm.
struct ScanLineLayout {
    float startAdjust = 0.0f;   // added to every line
    float lineShift = 0.0f;     // added with alternating sign to the lines of a bidirectional scan
    float dotCorrection = 0.0f; // taken off both ends of every segment
    float overscan = 0.0f;      // lead-in and lead-out length; 0 for none
    bool bidirectional = false;
    bool axisAlignedStep = false; // the step to a line's lead-in goes along, then across
};

// Writes the burn segments of a raster scan into a path, line by line in
// output order. The first line with segments runs forward; when bidirectional
// each further one turns back. A segment is a line primitive between its two
// vertices, whose c0x and c1x hold its power (1 on lead-in and lead-out points,
// which are primitives from a vertex to itself); smooth marks the first vertex
// of every line.
//
// A dithered photograph makes millions of segments: each line is composed in
// small buffers that stay in the cache and streamed into the reserved output,
// whose pages helper threads hand over ahead of it.
class ScanPathWriter
{
public:
    // Makes room for the expected segments of so many lines at once (on huge
    // pages where the system has them); more still fit.
    ScanPathWriter(const ScanLineLayout& layout, qsizetype expectedSegments, qsizetype lines);
    ~ScanPathWriter();

    // One line at height y, its segments in ascending x. A line without
    // segments leaves no trace and keeps the direction.
    void write(std::span<const ScanSegment> segments, float y);
    PathGeometry take();

private:
    void compose(std::span<const ScanSegment> row, float y);
    void append();
    void makeRoom(qsizetype moreVerts, qsizetype morePrims);

    ScanLineLayout layout;
    // The output lists' storage, written as raw records and handed to the
    // lists when taken.
    QArrayDataPointer<PathVert> verts;
    QArrayDataPointer<PathPrim> prims;
    std::optional<float> lastY; // of the last vertex written
    std::vector<PathVert> lineVerts; // the line being composed
    std::vector<PathPrim> linePrims;
    bool backward = false;
    float shiftSign = 1.0f;
    std::unique_ptr<PagePopulator> pages; // hands the reserved pages over ahead of the lines
};
