#include "shapes/path/PointChains.h"

#include "shapes/path/LineContainment.h"
#include "shapes/path/PathShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The segments between a chain's neighbouring points.
struct ChainSegments {
    std::span<const Point2> points;
    qsizetype size() const { return points.empty() ? 0 : qsizetype(points.size()) - 1; }
    std::pair<Point2, Point2> operator[](qsizetype i) const { return {points[size_t(i)], points[size_t(i) + 1]}; }
};

// The same point bit for bit: a copy must compute exactly as the path does.
bool samePoint(const Point2& a, const Point2& b)
{
    return std::memcmp(&a, &b, sizeof(Point2)) == 0;
}

// The even-odd counts over the chain's segments and the one that closes it.
void countChain(std::span<const Point2> chain, std::span<pathops::RayCount> rays)
{
    for (size_t i = 1; i < chain.size(); ++i) {
        for (pathops::RayCount& ray : rays)
            ray.add(chain[i - 1], chain[i]);
    }
    if (chain.empty() || chain.back() == chain.front())
        return;
    for (pathops::RayCount& ray : rays)
        ray.add(chain.back(), chain.front());
}

// Segments of an inner outline whose boxes are united into one, so that a
// crossing test passes over the run at once.
constexpr size_t runLength = 8;

// The points of a block of copies: half a megabyte, so that a small drawing
// takes one block and a large one few.
constexpr qsizetype pointsPerBlock = 65536;

} // namespace

void PointChains::reset(int count)
{
    blocks.clear();
    filled = blockEnd = nullptr;
    runs.assign(size_t(count), Run{});
}

void PointChains::makeRoom(qsizetype count)
{
    if (blockEnd - filled >= count)
        return;
    const qsizetype size = std::max(count, pointsPerBlock);
    blocks.push_back(std::make_unique_for_overwrite<Point2[]>(size_t(size)));
    filled = blocks.back().get();
    blockEnd = filled + size;
}

bool PointChains::add(int id, const PathShape& path)
{
    const QList<PathPrim>& prims = path.prims.items();
    const QList<PathVert>& verts = path.verts.items();
    if (prims.isEmpty())
        return false;
    // A point for each primitive's end and one for the first start.
    makeRoom(prims.size() + 1);
    Point2* const begin = filled;
    Point2* out = begin;
    *out++ = verts[prims.constFirst().p0].pos();
    bool finite = true;
    for (qsizetype i = 0; i < prims.size(); ++i) {
        const PathPrim& prim = prims[i];
        if (prim.isBezier() || (i > 0 && prim.p0 != prims[i - 1].p1
                                && !samePoint(verts[prim.p0].pos(), verts[prims[i - 1].p1].pos())))
            return false;
        const Point2 p = verts[prim.p1].pos();
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        *out++ = p;
    }
    // The path's count maps its points by the identity, which turns an
    // infinite coordinate into NaN: such a path keeps its own test.
    if (!finite || !std::isfinite(begin->x) || !std::isfinite(begin->y))
        return false;
    filled = out;
    runs[size_t(id)] = {begin, qsizetype(out - begin)};
    return true;
}

float PointChains::signedArea(std::span<const Point2> chain, bool closed)
{
    // The sums of PathShape::SignedArea in its order: one a primitive, then
    // the closing segment of a path whose primitives do not close it.
    if (chain.size() < 3)
        return 0.0f;
    float sum = 0.0f;
    for (size_t i = 1; i < chain.size(); ++i)
        sum += cross(chain[i - 1], chain[i]);
    if (!closed)
        sum += cross(chain.back(), chain.front());
    return sum * 0.5f;
}

bool PointChains::contains(std::span<const Point2> outline, std::span<const Point2> inner,
                           std::span<const Point2> innerFirst, bool quick, const PolygonBands* bands,
                           std::optional<Rect2>& innerEnds)
{
    InnerBoxes innerBoxes;
    return contains(outline, inner, innerFirst, quick, bands, innerEnds, innerBoxes);
}

bool PointChains::contains(std::span<const Point2> outline, std::span<const Point2> inner,
                           std::span<const Point2> innerFirst, bool quick, const PolygonBands* bands,
                           std::optional<Rect2>& innerEnds, InnerBoxes& innerBoxes)
{
    if (!pathops::pointsInside(innerFirst, bands,
                               [&](std::span<pathops::RayCount> rays) { countChain(outline, rays); }))
        return false;
    return quick || crossesNone(outline, inner, innerEnds, innerBoxes);
}

bool PointChains::crossesNone(std::span<const Point2> outline, std::span<const Point2> inner,
                              std::optional<Rect2>& innerEnds, InnerBoxes& innerBoxes)
{
    if (!innerEnds) {
        // The box of the primitives' ends from their extremes: it may differ
        // from PathShape::PrimitiveEndBounds by the rounding of a grown box,
        // which the crossing test's tolerance is far above, so the same
        // segments pass its filter and give the same answer.
        Point2 low = inner.front();
        Point2 high = low;
        for (const Point2& p : inner) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        innerEnds = Rect2(low, high);
    }
    // The boxes are built when a segment first comes near: often none does.
    return !pathops::crossesNear(ChainSegments{outline}, *innerEnds, [&](const Point2& a0, const Point2& a1) {
        if (innerBoxes.empty())
            innerBoxes.build(inner);
        return innerBoxes.crosses(a0, a1, inner);
    });
}

void PointChains::InnerBoxes::build(std::span<const Point2> inner)
{
    clear();
    const ChainSegments chain{inner};
    segments.reserve(size_t(chain.size()));
    for (qsizetype j = 0; j < chain.size(); ++j) {
        const auto [b0, b1] = chain[j];
        const Rect2 b(b0, b1);
        segments.push_back({b.x, b.y, b.x + b.w, b.y + b.h});
    }
    for (size_t j = 0; j < segments.size(); j += runLength) {
        Edges run = segments[j];
        for (size_t k = j + 1; k < std::min(segments.size(), j + runLength); ++k) {
            run.left = std::min(run.left, segments[k].left);
            run.bottom = std::min(run.bottom, segments[k].bottom);
            run.right = std::max(run.right, segments[k].right);
            run.top = std::max(run.top, segments[k].top);
        }
        runs.push_back(run);
    }
}

bool PointChains::InnerBoxes::crosses(const Point2& a0, const Point2& a1, std::span<const Point2> inner) const
{
    // Rect2::intersects with the segment's box, its edges summed once: a box
    // the segment's misses on a side, every box of the run misses there too.
    const Rect2 ar(a0, a1);
    const float right = ar.x + ar.w;
    const float top = ar.y + ar.h;
    auto misses = [&](const Edges& b) { return ar.x > b.right || ar.y > b.top || b.left > right || b.bottom > top; };
    for (size_t r = 0; r < runs.size(); ++r) {
        if (misses(runs[r]))
            continue;
        const size_t end = std::min(segments.size(), (r + 1) * runLength);
        for (size_t j = r * runLength; j < end; ++j) {
            if (!misses(segments[j]) && pathops::crossesAwayFromEnds(a0, a1, inner[j], inner[j + 1]))
                return true;
        }
    }
    return false;
}
