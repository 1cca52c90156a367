#include "job/LoopChain.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <limits>

void LoopChain::begin(const Point2& from)
{
    start = from;
    vertices.clear();
    loopEnds.clear();
}

float LoopChain::distance(const Point2& a, const Point2& b) const
{
    const float dx = (b.x - a.x) * weightX;
    const float dy = (b.y - a.y) * weightY;
    return std::sqrt(dx * dx + dy * dy);
}

void LoopChain::endLoop(const Point2& before, const Point2& after)
{
    const size_t first = loopEnds.empty() ? 0 : size_t(loopEnds.back());
    if (vertices.size() - first > candidates) {
        ranks.clear();
        for (size_t v = first; v < vertices.size(); ++v)
            ranks.emplace_back(distance(before, vertices[v].at) + distance(vertices[v].at, after), int(v));
        std::nth_element(ranks.begin(), ranks.begin() + std::ptrdiff_t(candidates - 1), ranks.end());
        // Kept in the order given, so that ties go as they would among all.
        std::sort(ranks.begin(), ranks.begin() + std::ptrdiff_t(candidates),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        for (size_t k = 0; k < candidates; ++k)
            vertices[first + k] = vertices[size_t(ranks[k].second)];
        vertices.resize(first + candidates);
    }
    loopEnds.push_back(int(vertices.size()));
}

std::vector<int> LoopChain::choose(const std::optional<Point2>& to)
{
    const int loops = loopCount();
    std::vector<int> chosen(static_cast<size_t>(loops), -1);
    cost.assign(vertices.size(), 0.0f);
    cameFrom.assign(vertices.size(), -1);
    // The vertices of the last loop that has any.
    int lastFirst = 0;
    int lastEnd = 0;
    for (int l = 0, first = 0; l < loops; first = loopEnds[size_t(l)], ++l) {
        const int end = loopEnds[size_t(l)];
        for (int v = first; v < end; ++v) {
            const Point2& at = vertices[size_t(v)].at;
            if (lastEnd == 0) {
                cost[size_t(v)] = distance(start, at);
                continue;
            }
            float best = std::numeric_limits<float>::max();
            for (int u = lastFirst; u < lastEnd; ++u) {
                const float c = cost[size_t(u)] + distance(vertices[size_t(u)].at, at);
                if (c < best) {
                    best = c;
                    cameFrom[size_t(v)] = u;
                }
            }
            cost[size_t(v)] = best;
        }
        if (end > first) {
            lastFirst = first;
            lastEnd = end;
        }
    }
    if (lastEnd == 0)
        return chosen;
    int v = lastFirst;
    float least = std::numeric_limits<float>::max();
    for (int u = lastFirst; u < lastEnd; ++u) {
        const float c = cost[size_t(u)] + (to ? distance(vertices[size_t(u)].at, *to) : 0.0f);
        if (c < least) {
            least = c;
            v = u;
        }
    }
    // Back along the path; each vertex lies in the latest loop that starts at
    // or before it.
    for (int l = loops - 1; v >= 0; v = cameFrom[size_t(v)]) {
        while (l > 0 && loopEnds[size_t(l - 1)] > v)
            --l;
        chosen[size_t(l)] = vertices[size_t(v)].number;
    }
    return chosen;
}
