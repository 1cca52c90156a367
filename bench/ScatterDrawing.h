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

// Shapes of the drawing at the scale.
int shapeCount(int scale);

// The drawing as an SVG document: black outlines on a bed-sized page.
QByteArray svg(int scale);

// Writes the drawing as a DXF file (circles and open polylines in
// millimetres) through python3-ezdxf; the error, empty when written.
QString writeDxf(const QString& path, int scale);

// The length of the rapid moves (G0) of a program, read modally from (0, 0).
double rapidTravel(const QByteArray& program);

// Forgets the process's peak resident memory so far, so that the next
// reading is the peak of what follows (Linux; no effect elsewhere).
void resetPeakMemory();
// The peak resident memory since the last reset (MB).
double peakMemoryMb();
// The process's CPU seconds (all threads) so far.
double processCpuSeconds();

} // namespace scatter
