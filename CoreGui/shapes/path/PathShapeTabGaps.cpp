// Tab gaps and dash patterns of flattened output paths: the job builder
// replaces a path's geometry by what these make.
#include "shapes/path/PathShape.h"

#include "geometry/OutputTolerance.h"
#include "shapes/path/PathGeometry.h"
#include "shapes/path/PathRestructure.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

enum IntervalKind { Cut = 0, Gap = 1, TabPulse = 2 };

// Shorter dashes would only multiply intervals without changing the cut.
constexpr float minDash = 0.001f;

struct Interval {
    int kind = Cut;
    float length = 0.0f;
};

struct Segment {
    Point2 a;
    Point2 b;
    float power = 1.0f; // the power value of the segment's end vertex
};

QList<Segment> worldSegments(const PathShape& path)
{
    const XForm m = path.GetWorldTransform();
    QList<Segment> segments;
    segments.reserve(path.prims.size());
    for (const PathPrim& p : path.prims) {
        const PathVert& end = path.verts[p.p1];
        segments.append({m.map(path.verts[p.p0].pos()), m.map(end.pos()), end.c0x});
    }
    return segments;
}

// A new path with the base fields of the source and its output marks. Pieces
// are made in world coordinates, so the result has no transform of its own.
PathShape* resultPathFor(const PathShape& source)
{
    auto* result = new PathShape;
    result->CopyBase(source);
    result->transform = XForm::identity;
    result->cacheFlags |= Shape::InverseStale | Shape::BoundsStale | Shape::ControlBoundsStale;
    result->outputFlags = source.outputFlags & (PathShape::ScanOutput | PathShape::DepthParity | PathShape::ReverseSide);
    result->scanAngle = source.scanAngle;
    result->treeIndex = source.treeIndex;
    return result;
}

// Appends the line a-b to the piece, reusing its last vertex when it is a.
void addLine(PathShape& piece, const Point2& a, const Point2& b, float power)
{
    QList<PathVert>& verts = piece.verts.edit();
    auto vertex = [power](const Point2& p) { return PathVert(p, {power, 0.0f}, {power, 0.0f}); };
    int from = int(verts.size()) - 1;
    if (from < 0 || !(verts[from].pos() == a)) {
        verts.append(vertex(a));
        from = int(verts.size()) - 1;
    }
    verts.append(vertex(b));
    piece.prims.append(PathPrim(PathPrim::Line, from, int(verts.size()) - 1));
}

// Walks the segments consuming the intervals in order; the parts under cut
// and tab-pulse intervals become pieces. The last interval may be infinite.
QList<PathShape*> walkIntervals(const QList<Segment>& segments, const QList<Interval>& intervals)
{
    QList<PathShape*> pieces;
    qsizetype k = 0;
    float left = intervals.isEmpty() ? 0.0f : intervals[0].length;
    PathShape* piece = nullptr;
    auto finishPiece = [&] {
        if (piece && !piece->prims.isEmpty())
            pieces.append(piece);
        else
            delete piece;
        piece = nullptr;
    };
    auto startPiece = [&] {
        if (intervals[k].kind != Gap) {
            piece = new PathShape;
            piece->tabPieceMark = intervals[k].kind == TabPulse;
        }
    };
    if (!intervals.isEmpty())
        startPiece();
    for (const Segment& s : segments) {
        const float length = (s.b - s.a).length();
        float at = 0.0f;
        while (k < intervals.size()) {
            const float rest = length - at;
            if (left >= rest) {
                if (piece && rest > 0.0f)
                    addLine(*piece, lerpPoint(s.a, s.b, at / length), s.b, s.power);
                left -= rest;
                break;
            }
            const float end = at + left;
            if (piece && left > 0.0f)
                addLine(*piece, lerpPoint(s.a, s.b, at / length), lerpPoint(s.a, s.b, end / length), s.power);
            at = end;
            finishPiece();
            if (++k < intervals.size()) {
                left = intervals[k].length;
                startPiece();
            }
        }
        if (k >= intervals.size())
            break;
    }
    finishPiece();
    return pieces;
}

void appendGap(QList<Interval>& out, float g, bool partial, float power, float pulse)
{
    if (!(g > 0.0f))
        return;
    if (!partial) {
        out.append({Gap, g});
        return;
    }
    const float on = power * pulse;
    const float off = pulse - on;
    // Rounding must not leave a sliver of a pulse at the end of the gap.
    constexpr float sliver = 1e-6f;
    while (g > sliver) {
        out.append({Gap, std::min(off, g)});
        g -= off;
        if (g <= sliver)
            break;
        out.append({TabPulse, std::min(on, g)});
        g -= on;
    }
}

} // namespace

bool PathShape::LengthAtLeast(float length) const
{
    const XForm m = GetWorldTransform();
    float sum = 0.0f;
    for (const PathPrim& p : prims) {
        if (sum >= length)
            return true;
        sum += (m.map(position(p.p1)) - m.map(position(p.p0))).length();
    }
    return sum >= length;
}

QList<float> PathShape::TabCutLengths(float width)
{
    const XForm m = GetWorldTransform();
    QList<Point2> tabs = CurrentTabs(false, false);
    for (Point2& t : tabs)
        t = m.map(t);
    const QList<Segment> segments = worldSegments(*this);
    const float reach = outputTolerance() / 2.0f + width / 2.0f;
    // Matched tab parameters per segment.
    QList<QList<float>> onSegment(segments.size());
    for (const Point2& tab : std::as_const(tabs)) {
        int best = -1;
        float bestDistance = std::numeric_limits<float>::max();
        float bestT = 0.0f;
        for (int i = 0; i < segments.size(); ++i) {
            const Segment& s = segments[i];
            if (pointSegmentDistance(tab, s.a, s.b) > reach)
                continue;
            float t = 0.0f;
            const float d = tab.lineDistance(s.a, s.b, t);
            if (t >= -0.05f && t <= 1.05f && d < bestDistance) {
                best = i;
                bestDistance = d;
                bestT = t;
            }
        }
        if (best >= 0 && bestDistance <= width)
            onSegment[best].append(bestT);
    }
    QList<float> lengths;
    const float half = width / 2.0f;
    float sum = 0.0f;
    for (int i = 0; i < segments.size(); ++i) {
        const float o = (segments[i].b - segments[i].a).length();
        QList<float>& ts = onSegment[i];
        if (ts.isEmpty()) {
            sum += o;
            continue;
        }
        std::sort(ts.begin(), ts.end());
        lengths.append(sum + ts.first() * o - half);
        for (qsizetype k = 1; k < ts.size(); ++k)
            lengths.append((ts[k] - ts[k - 1]) * o - 2.0f * half);
        sum = (1.0f - ts.last()) * o - half;
    }
    lengths.append(sum);
    return lengths;
}

// The tab power is the layer's "tabCutPower", a percentage (the editor offers
// 0 to 90 and files store that number): 1 means 1 %, never 100 %.
QList<PathShape*> PathShape::SplitAtTabs(float width, float powerPercent, float pulse)
{
    const float power = std::clamp(std::isfinite(powerPercent) ? powerPercent / 100.0f : 0.0f, 0.0f, 1.0f);
    if (width <= pulse)
        pulse /= 2.0f;
    const bool partial = power > 0.0f && pulse > 0.0f;
    if (partial)
        pulse = std::max(pulse, minDash); // a device setting of a hair would make millions of pulses

    if (CurrentTabs(false, false).isEmpty())
        return {};
    QList<float> lengths = TabCutLengths(width);
    if (lengths.size() < 2)
        return {};

    float startGap = 0.0f;
    bool trailingGap = false;
    const bool loop = IsClosedLoop();
    if (lengths.first() < 0.0f) {
        // The first gap began before the start point.
        const float first = lengths.takeFirst();
        startGap = width + first;
        if (loop) {
            lengths.last() += first;
            trailingGap = true;
        }
    } else if (loop && lengths.last() < 0.0f) {
        // The last gap runs past the end, on into the start.
        const float last = lengths.takeLast();
        lengths.first() += last;
        startGap = -last;
    }

    QList<Interval> intervals;
    appendGap(intervals, startGap, partial, power, pulse);
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        const bool final = i + 1 == lengths.size();
        float cut = std::max(lengths[i], 0.0f);
        // The final cut runs to the end unless a gap continues there.
        if (final && !trailingGap)
            cut = std::numeric_limits<float>::infinity();
        intervals.append({Cut, cut});
        if (!final)
            appendGap(intervals, width, partial, power, pulse);
    }
    return walkIntervals(worldSegments(*this), intervals);
}

PathShape* PathShape::WithTabGaps(float width, float powerPercent, float pulse)
{
    return WithTabGapsDashed(width, powerPercent, pulse, 0.0f, 0.0f, 0.0f);
}

PathShape* PathShape::WithTabGapsDashed(float width, float powerPercent, float pulse, float on, float off,
                                        float firstOn)
{
    const bool dashed = on > 0.0f || off > 0.0f;
    PathShape* result = resultPathFor(*this);
    PathGeometry g;
    for (PathShape* piece : SplitAtTabs(width, powerPercent, pulse)) {
        PathShape* part = piece;
        if (dashed && !piece->tabPieceMark) {
            part = piece->Dashed(on, off, firstOn);
            delete piece;
        }
        pathops::appendPath(g, part->geometry());
        delete part;
    }
    result->verts.edit() = g.verts;
    result->prims.edit() = g.prims;
    return result;
}

// A pattern without a positive on length cuts nothing; without a positive
// period it would never advance, so the path is kept whole.
PathShape* PathShape::Dashed(float on, float off, float firstOn)
{
    PathShape* result = resultPathFor(*this);
    const QList<Segment> segments = worldSegments(*this);
    QList<Interval> intervals;
    if (!(on > 0.0f) || !std::isfinite(on) || !std::isfinite(off))
        return result;
    on = std::max(on, minDash);
    if (off > 0.0f)
        off = std::max(off, minDash);
    if (!(off > 0.0f)) {
        intervals.append({Cut, std::numeric_limits<float>::infinity()});
    } else {
        const float first = firstOn > 0.0f ? firstOn : on;
        float total = 0.0f;
        for (const Segment& s : segments)
            total += (s.b - s.a).length();
        bool cut = true;
        if (!LengthAtLeast(on + off) && LengthAtLeast(2.0f * off)) {
            intervals.append({Gap, off});
            cut = true;
        } else {
            intervals.append({Cut, first});
            cut = false;
        }
        for (float covered = intervals.first().length; covered < total; cut = !cut) {
            const float len = cut ? on : off;
            intervals.append({cut ? Cut : Gap, len});
            covered += len;
        }
    }
    const QList<PathShape*> pieces = walkIntervals(segments, intervals);
    PathGeometry g;
    for (PathShape* piece : pieces) {
        pathops::appendPath(g, piece->geometry());
        delete piece;
    }
    result->verts.edit() = g.verts;
    result->prims.edit() = g.prims;
    return result;
}
