#include "shapeops/PathSmoother.h"

#include "shapes/path/PolylineGeometry.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathWalker.h"

#include <QList>

#include <array>
#include <cmath>

namespace {

constexpr int windowSamples = 8;
constexpr double shortestSmoothed = 0.01;  // mm
constexpr float collinearTolerance = 0.00005f; // mm

// Eight samples and their mean.
class SampleRing
{
public:
    void fill(const Point2& p) { samples.fill(p); }
    void put(int index, const Point2& p) { samples[size_t(index % windowSamples)] = p; }
    Point2 mean() const
    {
        double x = 0.0, y = 0.0;
        for (const Point2& p : samples) {
            x += p.x;
            y += p.y;
        }
        return {float(x / windowSamples), float(y / windowSamples)};
    }

private:
    std::array<Point2, windowSamples> samples{};
};

// Appends p, first dropping the last point when it lies on the line from the
// one before it to p.
void appendPoint(QList<Point2>& out, const Point2& p)
{
    const qsizetype n = out.size();
    if (n >= 2 && pointLineDistance(p, out[n - 2], out[n - 1]) < collinearTolerance)
        out.removeLast();
    out.append(p);
}

} // namespace

bool smoothPath(PathShape& path, float distance)
{
    const int primCount = int(path.prims.size());
    if (primCount == 0 || !(distance > 0.0f))
        return false;
    const double length = path.PathLength();
    if (length <= shortestSmoothed)
        return false;
    const double window = 3.0 * distance > length ? length / 3.0 : distance;
    const int n = int(length / window * windowSamples + 0.5);
    const Point2 first = path.verts[0].pos();
    const Point2 last = path.verts[path.prims[primCount - 1].p1].pos();
    const bool closed = last.x == first.x && last.y == first.y;
    // Around a closed path the n samples are spread evenly over its whole
    // length: with the rounded count times window / 8 the last sample would
    // fall short of (or past) the start and leave a seam there.
    const float step = float(closed ? length / n : window / windowSamples);

    PathWalker walker;
    walker.setPath(&path);
    walker.loop = closed;
    SampleRing ring;
    if (closed) {
        // Start with the window already holding the seven samples before
        // the start point.
        walker.Step(float(n - windowSamples) * step);
        for (int slot = 1; slot < windowSamples; ++slot) {
            Point2 p;
            walker.GetPoint(p);
            ring.put(slot, p);
            walker.Step(step);
        }
    } else {
        ring.fill(first);
    }
    QList<Point2> out;
    out.reserve(n + windowSamples);
    for (int i = 0; i < n; ++i) {
        Point2 p;
        walker.GetPoint(p);
        ring.put(i, p);
        appendPoint(out, ring.mean());
        walker.Step(step);
    }
    if (!closed) {
        // Run the window onto the exact end point, so the result ends there.
        for (int i = n; i < n + windowSamples; ++i) {
            ring.put(i, last);
            appendPoint(out, ring.mean());
        }
    }
    if (out.size() <= 2)
        return false;
    path.setGeometry(polylineGeometry(out, closed), true);
    path.invalidate();
    return true;
}
