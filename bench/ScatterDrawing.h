#pragma once

#include <QByteArray>
#include <QString>

// The scatter drawing of the large-drawing benchmarks: 3,000 small circles
// and 500 random 20-point polylines per unit of scale, in random order (fixed
// seed), on one 300 x 200 mm bed whatever the scale. Scale 1 is the drawing of
// the first-job benchmark.
namespace scatter {

constexpr float bedWidth = 300.0f;
constexpr float bedHeight = 200.0f;

// How the drawing's open polylines lie: wandering in short steps, so that
// each stays in a small area, in the circles' layer; or each point anywhere
// on the bed, so that every polyline crosses it, in a layer of their own cut
// after the circles (the same counts, a seed of its own).
enum class OpenPaths : int { Wandering, Crossing };

// Shapes of the drawing at the scale.
int shapeCount(int scale);

// Whether the drawing's shapes lie in one outer group (which an import keeps
// as one shape) or each at the top level.
enum class Grouping : int { OneGroup, TopLevel };

// The drawing as an SVG document: black outlines on a bed-sized page.
QByteArray svg(int scale, OpenPaths paths = OpenPaths::Wandering, Grouping grouping = Grouping::OneGroup);

// Writes the drawing as a DXF file (circles and open polylines in
// millimetres) through python3-ezdxf; the error, empty when written.
QString writeDxf(const QString& path, int scale);

// The length of the rapid moves (G0) of a program, read modally from (0, 0);
// comments (from ';') are skipped.
double rapidTravel(const QByteArray& program);

// Forgets the process's peak resident memory so far, so that the next
// reading is the peak of what follows (Linux; no effect elsewhere).
void resetPeakMemory();
// The peak resident memory since the last reset (MB).
double peakMemoryMb();
// The process's CPU seconds (all threads) so far.
double processCpuSeconds();

} // namespace scatter
