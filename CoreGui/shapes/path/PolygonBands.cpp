#include "shapes/path/PolygonBands.h"

#include "geometry/XForm.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/RayCount.h"

#include <algorithm>
#include <cmath>

namespace {

// A few segments a band: enough bands to skip most segments, few enough to
// keep the index small.
constexpr int segmentsPerBand = 2;
constexpr int maxBands = 256;

} // namespace

bool PolygonBands::build(const PathShape& path)
{
    segments.clear();
    filed.clear();
    starts.clear();
    const int n = int(path.prims.size());
    if (n == 0 || !path.IsAllLines())
        return false;
    // The points as the full count maps them: by the identity transform.
    const XForm none;
    segments.reserve(size_t(n) + 1);
    for (int i = 0; i < n; ++i) {
        const PathPrim& prim = path.prims[i];
        segments.emplace_back(none.map(path.verts[prim.p0].pos()), none.map(path.verts[prim.p1].pos()));
    }
    return fileSegments();
}

bool PolygonBands::build(std::span<const Point2> chain)
{
    segments.clear();
    filed.clear();
    starts.clear();
    if (chain.size() < 2)
        return false;
    // The identity map of the path's own build changes no finite coordinate
    // but a negative zero, which every comparison and difference of the
    // count treats as zero: the copy's segments answer alike.
    segments.reserve(chain.size());
    for (size_t i = 1; i < chain.size(); ++i)
        segments.emplace_back(chain[i - 1], chain[i]);
    return fileSegments();
}

bool PolygonBands::fileSegments()
{
    const Point2 end = segments.back().second;
    const Point2 start = segments.front().first;
    if (!(end == start))
        segments.emplace_back(end, start);
    float low = segments.front().first.y;
    float high = low;
    for (const auto& [a, b] : segments) {
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
            segments.clear();
            return false;
        }
        low = std::min({low, a.y, b.y});
        high = std::max({high, a.y, b.y});
    }
    top = low;
    bands = std::clamp(int(segments.size()) / segmentsPerBand, 1, maxBands);
    bandsPerHeight = float(bands) / (high - low);
    if (!(std::isfinite(bandsPerHeight) && bandsPerHeight > 0.0f)) {
        bands = 1;
        bandsPerHeight = 1.0f;
    }
    // A segment is filed in every band from that of its lowest point to that
    // of its highest: bandOf never decreases as y grows (rounding keeps the
    // order of a difference and of a product by a positive number), so the
    // band of any height a segment spans holds it.
    starts.assign(size_t(bands) + 1, 0);
    for (const auto& [a, b] : segments) {
        for (int k = bandOf(std::min(a.y, b.y)); k <= bandOf(std::max(a.y, b.y)); ++k)
            ++starts[size_t(k) + 1];
    }
    for (int k = 0; k < bands; ++k)
        starts[size_t(k) + 1] += starts[size_t(k)];
    filed.resize(size_t(starts.back()));
    std::vector<int> next(starts.begin(), starts.end() - 1);
    for (int s = 0; s < int(segments.size()); ++s) {
        const auto& [a, b] = segments[size_t(s)];
        for (int k = bandOf(std::min(a.y, b.y)); k <= bandOf(std::max(a.y, b.y)); ++k)
            filed[size_t(next[size_t(k)]++)] = s;
    }
    return true;
}

// Truncation is the floor once k is known not to be negative.
int PolygonBands::bandOf(float y) const
{
    const float k = (y - top) * bandsPerHeight;
    return k < 0.0f ? 0 : k >= float(bands - 1) ? bands - 1 : int(k);
}

bool PolygonBands::inside(const Point2& p) const
{
    pathops::RayCount ray{p};
    // A height without a band (NaN) is counted over every segment.
    if (std::isnan(p.y)) {
        for (const auto& [a, b] : segments)
            ray.add(a, b);
        return ray.inside();
    }
    const int k = bandOf(p.y);
    for (int i = starts[size_t(k)]; i < starts[size_t(k) + 1]; ++i) {
        const auto& [a, b] = segments[size_t(filed[size_t(i)])];
        ray.add(a, b);
    }
    return ray.inside();
}
