#include "canvas/OutlinePart.h"

#include "canvas/LineSpan.h"

#include <algorithm>
#include <cmath>

namespace {

QPointF pointAt(const QPainterPath& path, int at)
{
    const QPainterPath::Element e = path.elementAt(at);
    return {e.x, e.y};
}

// Whether the box of points [from, to] of the widget points, grown by the
// margin, meets the area (inclusive: a level line has a box of no height).
bool boxNear(const QList<QPointF>& points, int from, int to, const QRectF& area)
{
    double left = points[from].x(), right = left, top = points[from].y(), bottom = top;
    for (int i = from + 1; i <= to; ++i) {
        const QPointF& p = points[i];
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const double m = OutlinePart::Margin;
    return left - m <= area.right() && right + m >= area.left() && top - m <= area.bottom() && bottom + m >= area.top();
}

// Whether the line from a to b passes within the margin of the area: it
// meets the area grown by the margin (clipped to it, parametrically).
bool lineNear(const QPointF& a, const QPointF& b, const QRectF& area)
{
    const double m = OutlinePart::Margin;
    const double left = area.left() - m, right = area.right() + m, top = area.top() - m, bottom = area.bottom() + m;
    // Most lines of a long outline pass far from a small area: their box tells.
    if (std::max(a.x(), b.x()) < left || std::min(a.x(), b.x()) > right || std::max(a.y(), b.y()) < top ||
        std::min(a.y(), b.y()) > bottom)
        return false;
    double from = 0.0, to = 1.0;
    return lineSpanWithin(a, b, left, top, right, bottom, from, to);
}

// One line or curve of the outline: the index of its first element (its
// start is the point before) and of its last point.
struct Element {
    int at = 0;
    int last = 0;
    bool curve() const { return last > at; }
};

// Collects the part and hands it on in order: runs of lines, then paths.
class Writer
{
public:
    // The buffers are the caller's, kept between calls (their storage with them).
    Writer(const QPainterPath& outline, const OutlinePart::Sink& sink, std::vector<QLineF>& lines, QPainterPath& path)
        : outline(outline), sink(sink), lines(lines), path(path)
    {
        lines.clear();
        path.clear();
    }
    ~Writer() { flush(); }

    void uncapped(const Element& e)
    {
        const QPointF from = pointAt(outline, e.at - 1);
        if (!e.curve()) {
            const QPointF to = pointAt(outline, e.at);
            if (from == to)
                return; // draws nothing
            flushPath();
            lines.emplace_back(from, to);
            return;
        }
        flushLines();
        path.moveTo(from);
        appendCurve(path, e);
    }
    // An element with the cap at its start (the first of an open subpath) or its end.
    void capped(const Element& e, bool atStart)
    {
        flush();
        QPainterPath alone;
        const QPointF from = pointAt(outline, e.at - 1);
        alone.moveTo(from);
        if (!atStart)
            appendStill(alone, from);
        if (e.curve())
            appendCurve(alone, e);
        else
            alone.lineTo(pointAt(outline, e.at));
        if (atStart)
            appendStill(alone, pointAt(outline, e.last));
        sink.capped(alone);
    }
    // A subpath with its caps as it is.
    void whole(int moveTo, int last)
    {
        flush();
        QPainterPath alone;
        alone.moveTo(pointAt(outline, moveTo));
        for (int i = moveTo + 1; i <= last; ++i) {
            const QPainterPath::Element e = outline.elementAt(i);
            if (e.isCurveTo()) {
                alone.cubicTo(pointAt(outline, i), pointAt(outline, i + 1), pointAt(outline, i + 2));
                i += 2;
            } else {
                alone.lineTo(QPointF(e.x, e.y));
            }
        }
        sink.capped(alone);
    }

private:
    void appendCurve(QPainterPath& to, const Element& e) const
    {
        to.cubicTo(pointAt(outline, e.at), pointAt(outline, e.at + 1), pointAt(outline, e.at + 2));
    }
    // A line of no length to the point, which the stroke draws nothing of,
    // so that the element beside it is not the subpath's end.
    static void appendStill(QPainterPath& to, const QPointF& at)
    {
        to.lineTo(at + QPointF(1, 1)); // a path takes no line to where it is
        to.setElementPositionAt(to.elementCount() - 1, at.x(), at.y());
    }
    void flushLines()
    {
        if (!lines.empty())
            sink.lines(lines);
        lines.clear();
    }
    void flushPath()
    {
        if (!path.isEmpty())
            sink.uncapped(path);
        path.clear();
    }
    void flush()
    {
        flushLines();
        flushPath();
    }

    const QPainterPath& outline;
    const OutlinePart::Sink& sink;
    std::vector<QLineF>& lines;
    QPainterPath& path;
};

} // namespace

OutlinePart::Reach OutlinePart::reachOf(const QPainterPath& outline, const QTransform& toWidget)
{
    Reach reach;
    reach.points.reserve(outline.elementCount());
    reach.kinds.reserve(outline.elementCount());
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        reach.points.append(toWidget.map(QPointF(e.x, e.y)));
        reach.kinds.append(char(e.type));
        if (i > 0 && !e.isMoveTo()) {
            const QPointF span = reach.points[i] - reach.points[i - 1];
            reach.pixels += std::max(std::abs(span.x()), std::abs(span.y()));
        }
    }
    return reach;
}

bool OutlinePart::near(const QPainterPath& outline, const Reach& reach, const QRectF& area, const Sink& sink)
{
    const int count = outline.elementCount();
    const char* kinds = reach.kinds.constData();
    if (reach.kinds.size() != count || reach.points.size() != count || count == 0 ||
        kinds[0] != char(QPainterPath::MoveToElement))
        return false;
    // Which elements come near, and whether all do: then the outline is drawn whole.
    thread_local std::vector<char> comes;
    comes.assign(size_t(count), 0);
    int nearCount = 0;
    double farPixels = 0.0; // what the stroke would walk of the rest
    for (int i = 1; i < count; ++i) {
        if (kinds[i] == char(QPainterPath::MoveToElement))
            continue;
        const bool curve = kinds[i] == char(QPainterPath::CurveToElement);
        const int last = curve ? std::min(i + 2, count - 1) : i;
        // A curve lies within its control points' box.
        const bool close = curve ? boxNear(reach.points, i - 1, last, area)
                                 : lineNear(reach.points[i - 1], reach.points[i], area);
        comes[size_t(i)] = close ? 1 : 0;
        if (close) {
            ++nearCount;
        } else {
            const QPointF span = reach.points[last] - reach.points[i - 1];
            farPixels += std::max(std::abs(span.x()), std::abs(span.y()));
        }
        i = last;
    }
    // Handing an element on costs about what the stroke walking this many
    // pixels of it does: an outline that mostly comes near is drawn whole.
    if (farPixels < PartWorthPixels * double(nearCount))
        return false;
    thread_local std::vector<QLineF> lines;
    thread_local QPainterPath path;
    Writer writer(outline, sink, lines, path);
    thread_local std::vector<Element> elements;
    for (int start = 0; start < count;) {
        int end = start + 1; // past the subpath's last element
        while (end < count && kinds[end] != char(QPainterPath::MoveToElement))
            ++end;
        elements.clear();
        size_t nearCount = 0;
        for (int i = start + 1; i < end; ++i) {
            const bool curve = kinds[i] == char(QPainterPath::CurveToElement);
            elements.push_back({i, curve ? std::min(i + 2, end - 1) : i});
            nearCount += comes[size_t(i)];
            i = elements.back().last;
        }
        const size_t n = elements.size();
        if (nearCount == 0) {
            start = end;
            continue;
        }
        if (n == 1) {
            writer.whole(start, end - 1); // its one element has both caps
            start = end;
            continue;
        }
        // As the stroke tells them: a subpath whose last point is its first is closed, with no caps.
        const bool open = pointAt(outline, start) != pointAt(outline, end - 1);
        for (size_t k = 0; k < n; ++k) {
            if (!comes[size_t(elements[k].at)])
                continue;
            if (open && (k == 0 || k + 1 == n))
                writer.capped(elements[k], k == 0);
            else
                writer.uncapped(elements[k]);
        }
        start = end;
    }
    return true;
}
