// The two flood-fill orders of the raster scanner: finish one connected
// region before the next instead of sweeping the whole area line by line.
#include "job/RasterScanner.h"

#include "base/ProgressReporter.h"
#include "shapes/path/PathShape.h"

#include <QDebug>
#include <QElapsedTimer>

#include <cmath>

namespace {

constexpr double noSpanBound = 1e23;
constexpr float noSegment = 1e26f;
// The nearest-line search stops once it has an answer this far away (mm).
constexpr float searchReach = 50.0f;
// A burning link joins segments of neighbouring lines closer than this many intervals.
constexpr float linkReach = 10.0f;

void insertPair(ScanLine& line, const ScanCrossing& a, const ScanCrossing& b)
{
    qsizetype at = 0;
    while (at < line.size() && line[at].x < a.x)
        at += 2;
    line.insert(at, b);
    line.insert(at, a);
}

double logIfPositive(double v)
{
    return v > 0.0 ? std::log(v) : 0.0;
}

} // namespace

// Sweep after sweep, one chain of overlapping segments down the lines; the
// sweeps follow one another in the output path.
void RasterScanner::emitIslands(float lineOffset, bool bidirectional)
{
    QList<ScanLine> rest = lines;
    auto anyLeft = [&] {
        for (const ScanLine& l : std::as_const(rest)) {
            if (l.size() >= 2)
                return true;
        }
        return false;
    };
    while (anyLeft()) {
        for (ScanLine& l : lines)
            l.clear();
        bool haveSpan = false;
        float s = 0.0f;
        float e = 0.0f;
        for (int i = 0; i < rest.size(); ++i) {
            ScanLine& c = rest[i];
            if (c.size() < 2)
                continue;
            qsizetype chosen = c.size() - 2;
            if (haveSpan) {
                double best = noSpanBound;
                double penalty = 2.0;
                for (qsizetype k = c.size() - 2; k >= 0; k -= 2, penalty += 2.0) {
                    const double l = c[k].x;
                    const double o = c[k + 1].x;
                    const double score = logIfPositive(s - l) + logIfPositive(l - e) + logIfPositive(s - o)
                        + logIfPositive(o - e) + std::log(std::abs(l + o - (double(e) + s))) + penalty;
                    if (score < best) {
                        best = score;
                        chosen = k;
                    }
                }
            }
            s = c[chosen].x;
            e = c[chosen + 1].x;
            haveSpan = true;
            insertPair(lines[i], c[chosen], c[chosen + 1]);
            c.remove(chosen, 2);
            for (bool joined = true; joined;) {
                joined = false;
                for (qsizetype k = 0; k + 1 < c.size(); k += 2) {
                    const float start = c[k].x;
                    const float end = c[k + 1].x;
                    if (std::abs(start - e) <= mergeGap || std::abs(end - s) <= mergeGap) {
                        s = std::min(s, start);
                        e = std::max(e, end);
                        insertPair(lines[i], c[k], c[k + 1]);
                        c.remove(k, 2);
                        joined = true;
                        break;
                    }
                }
            }
        }
        emitLines(*output, lineOffset, bidirectional);
    }
}

int RasterScanner::nextLineWithSegments(int start, int step) const
{
    for (int i = start + step; i >= 0 && i < lineCount; i += step) {
        if (lines[i].size() > 1)
            return i;
    }
    return -1;
}

int RasterScanner::nearestSegmentLine(int start, int step, float x, float lineInterval) const
{
    int found = -1;
    double best = noSegment;
    double travelled = 0.0;
    for (int i = start + step; i >= 0 && i < lineCount; i += step) {
        const ScanLine& l = lines[i];
        for (qsizetype k = 0; k + 1 < l.size(); k += 2) {
            const double score = std::abs((double(l[k].x) + l[k + 1].x) * 0.5 - x) + travelled;
            if (score < best) {
                best = score;
                found = i;
            }
        }
        travelled += lineInterval;
        if (found >= 0 && travelled > searchReach)
            break;
    }
    return found;
}

// One back-and-forth path over all segments: each next segment is taken on
// a neighbouring line under the last one, and close neighbours are joined by
// a burning link so that the head keeps marking.
void RasterScanner::snakeFill(float lineOffset, bool connect)
{
    qsizetype total = 0;
    for (const ScanLine& l : std::as_const(lines))
        total += (l.size() / 2) * 2;
    qsizetype written = 0;
    int d = -1;
    int b = 1;
    float f = 0.0f;
    float e = noSegment;
    bool forward = true; // direction of the next segment
    bool searching = true;
    int lastExit = -1;
    QElapsedTimer tick;
    tick.start();
    QList<PathPrim>& prims = output->prims.edit();

    while (written < total) {
        int line = -1;
        if (searching) {
            const int ahead = nearestSegmentLine(d, b, f, interval);
            const int behind = nearestSegmentLine(d, -b, f, interval);
            if (ahead >= 0 && (behind < 0 || std::abs(ahead - d) <= std::abs(behind - d))) {
                line = ahead;
            } else if (behind >= 0) {
                line = behind;
                b = -b;
            } else if (d >= 0 && lines[d].size() > 1) {
                // Segments left on the current line alone are still reached.
                line = d;
            }
        } else {
            line = nextLineWithSegments(d, b);
            if (line < 0) {
                b = -b;
                line = nextLineWithSegments(d, b);
            }
            if (line < 0) {
                searching = true;
                e = noSegment;
                continue;
            }
        }
        if (line < 0) {
            qDebug() << "Done? (snake fill terminated early)";
            return;
        }
        ScanLine& l = lines[line];
        const bool newForward = forward; // the direction flips after every segment
        const float lo = std::min(e, f);
        const float hi = std::max(e, f);
        qsizetype chosen = -1;
        float nearest = noSegment;
        for (qsizetype k = 0; k + 1 < l.size(); k += 2) {
            if (e != noSegment && (l[k + 1].x < lo || l[k].x > hi))
                continue;
            const float entry = newForward ? l[k].x : l[k + 1].x;
            if (std::abs(entry - f) < nearest) {
                nearest = std::abs(entry - f);
                chosen = k;
            }
        }
        if (chosen < 0) {
            searching = true;
            e = noSegment;
            continue;
        }
        const ScanCrossing entry = newForward ? l[chosen] : l[chosen + 1];
        const ScanCrossing exit = newForward ? l[chosen + 1] : l[chosen];
        const float y = lineY[line] + lineOffset;
        const bool link = connect && e != noSegment && lastExit >= 0 && std::abs(entry.x - f) < linkReach * interval
            && std::abs(line - d) < 2;
        const int a = addVertex(*output, entry.x, y, entry.power, !link);
        const int z = addVertex(*output, exit.x, y, entry.power, false);
        if (link)
            prims.append(PathPrim(PathPrim::Line, lastExit, a));
        prims.append(PathPrim(PathPrim::Line, a, z));
        lastExit = z;
        f = exit.x;
        e = entry.x;
        forward = !newForward;
        l.remove(chosen, 2);
        written += 2;
        d = line;
        searching = false;
        if (progress && tick.elapsed() >= 100) {
            tick.restart();
            progress->report(progressBase + int(qint64(written) * progressSpan / std::max<qsizetype>(total, 1)));
            if (progress->cancelled())
                return;
        }
    }
}
