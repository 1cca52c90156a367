#include "shapes/path/ContainerGrid.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int maxSide = 1024;        // cells per axis
constexpr int maxCellsPerBox = 1024; // a box over more cells is searched in every query
constexpr float cellsPerEntry = 4.0f; // at most this many cells per box in the grid
// Entries a cursor steps over before the rest of its cell is searched.
constexpr int cursorSteps = 8;

} // namespace

void ContainerGrid::build(std::vector<Entry> list)
{
    corners.clear();
    tags.clear();
    starts.clear();
    wide.clear();
    std::vector<Entry> entries;
    for (Entry& e : list) {
        if (std::isfinite(e.box.x) && std::isfinite(e.box.y) && std::isfinite(e.box.w) && std::isfinite(e.box.h))
            entries.push_back(e);
    }
    if (entries.empty())
        return;
    Rect2 area = entries.front().box;
    std::vector<float> extents;
    extents.reserve(entries.size());
    for (const Entry& e : entries) {
        area.unite(e.box);
        extents.push_back(std::max(e.box.w, e.box.h));
    }
    // Cells of about a typical box's size, but no more cells than a few per box.
    auto middle = extents.begin() + std::ptrdiff_t(extents.size() / 2);
    std::nth_element(extents.begin(), middle, extents.end());
    const float side = std::max({*middle, std::sqrt(area.w * area.h / (cellsPerEntry * float(entries.size()))),
                                 1e-3f * std::max(area.w, area.h), 1e-6f});
    originX = area.x;
    originY = area.y;
    columns = std::clamp(int(std::ceil(area.w / side)), 1, maxSide);
    rows = std::clamp(int(std::ceil(area.h / side)), 1, maxSide);
    cellWidth = std::max(area.w / float(columns), 1e-6f);
    cellHeight = std::max(area.h / float(rows), 1e-6f);
    // The containment tree files its outlines in this order already.
    if (!std::is_sorted(entries.begin(), entries.end(), before<Entry>))
        std::stable_sort(entries.begin(), entries.end(), before<Entry>);
    // Counted, then filed in key order: each cell comes out sorted. Each
    // box's cells are found once, for both passes.
    starts.assign(size_t(columns) * size_t(rows) + 1, 0);
    std::vector<CellSpan> spans(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Rect2& b = entries[i].box;
        CellSpan& span = spans[i];
        span = {column(b.x), column(b.x + b.w), row(b.y), row(b.y + b.h)};
        if ((long long)(span.c1 - span.c0 + 1) * (span.r1 - span.r0 + 1) > maxCellsPerBox) {
            wide.push_back({cornersOf(b), {entries[i].key, entries[i].order, entries[i].id}});
            span.r1 = span.r0 - 1; // in no cell
            continue;
        }
        for (int r = span.r0; r <= span.r1; ++r) {
            for (int c = span.c0; c <= span.c1; ++c)
                ++starts[size_t(c + columns * r) + 1];
        }
    }
    for (size_t k = 1; k < starts.size(); ++k)
        starts[k] += starts[k - 1];
    const size_t total = size_t(starts.back());
    corners.resize(total);
    tags.resize(total);
    std::vector<int> next(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const CellSpan& span = spans[i];
        const Corners filed = cornersOf(entries[i].box);
        const Tag tag{entries[i].key, entries[i].order, entries[i].id};
        for (int r = span.r0; r <= span.r1; ++r) {
            for (int c = span.c0; c <= span.c1; ++c) {
                const size_t k = size_t(next[size_t(c + columns * r)]++);
                corners[k] = filed;
                tags[k] = tag;
            }
        }
    }
}

size_t ContainerGrid::firstAboveIn(int cell, float key, Cursor* cursor) const
{
    size_t at = size_t(starts[size_t(cell)]);
    const size_t to = size_t(starts[size_t(cell) + 1]);
    bool found = false;
    if (cursor && cursor->cell == cell && !(key < cursor->key)) {
        // No entry before the cursor's place is above its key, nor so above
        // this one: a few steps on, the rest is searched.
        at = cursor->at;
        for (int step = 0; step < cursorSteps && !found; ++step) {
            found = at == to || key < tags[at].key;
            at += found ? 0 : 1;
        }
    }
    if (!found) {
        const auto above = std::upper_bound(tags.begin() + std::ptrdiff_t(at), tags.begin() + std::ptrdiff_t(to), key,
                                            [](float k, const Tag& t) { return k < t.key; });
        at = size_t(above - tags.begin());
    }
    if (cursor)
        *cursor = {cell, key, at};
    return at;
}

const ContainerGrid::Filed* ContainerGrid::firstAbove(const Filed* from, const Filed* to, float key)
{
    return std::upper_bound(from, to, key, [](float k, const Filed& e) { return k < e.tag.key; });
}
