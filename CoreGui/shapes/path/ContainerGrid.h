#pragma once

#include "geometry/Rect2.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Finds the boxes that contain a given box, smallest key first: the search
// for the enclosing outline of a containment tree. Every box is filed in the
// cells of a uniform grid that it overlaps (cells about the size of a typical
// box); a box that contains another contains that box's corner, so a query
// looks at the one cell of that corner plus the few boxes too large to file.
// Each cell is sorted by key, so the search stops at the first box the
// caller accepts. The cells lie one after another in one array and hold
// copies of their entries: a query reads its cell in one run of memory.
class ContainerGrid
{
public:
    struct Entry {
        Rect2 box;
        float key = 0.0f; // ascending search order
        int order = 0;    // breaks ties of key
        int id = 0;       // the caller's
    };

    void build(std::vector<Entry> entries);

    // The number of the cell that a query for `box` reads (0 when empty):
    // queries taken in the order of these numbers read neighbouring memory.
    int cellOf(const Rect2& box) const { return starts.empty() ? 0 : cellAt(box.x, box.y); }
    // How many numbers cellOf answers with.
    int cellCount() const { return starts.empty() ? 1 : int(starts.size()) - 1; }

    // Where the last query of a run stood in its cell. The containment tree
    // asks cell by cell, each cell's queries by ascending key: each then
    // starts where the one before it did instead of searching the cell,
    // which in a dense drawing holds many entries.
    struct Cursor {
        int cell = -1;
        float key = 0.0f;
        size_t at = 0;
    };

    // Calls accept(id) for the entries whose box contains `box` and whose key
    // is above `keyAbove`, in ascending (key, order), until it returns true;
    // returns that id, or -1. A cursor (optional, one per run of queries)
    // changes no answer, only where the search of the cell starts.
    template <typename Accept>
    int findFirst(const Rect2& box, float keyAbove, Accept accept, Cursor* cursor = nullptr) const
    {
        const float right = box.x + box.w;
        const float top = box.y + box.h;
        // No box holds one with a NaN side: every comparison fails.
        if (starts.empty() || std::isnan(box.x) || std::isnan(box.y) || std::isnan(right) || std::isnan(top))
            return -1;
        const Corners query{std::min(box.x, right), std::min(box.y, top), -std::max(box.x, right),
                            -std::max(box.y, top)};
        const int c = cellAt(box.x, box.y);
        const size_t cellEnd = size_t(starts[size_t(c) + 1]);
        size_t a = firstAboveIn(c, keyAbove, cursor);
        const Filed* b = firstAbove(wide.data(), wide.data() + wide.size(), keyAbove);
        const Filed* const bEnd = wide.data() + wide.size();
        // Most grids have no wide boxes: the cell alone, in one tight loop.
        while (b == bEnd) {
            a = nextHolding(a, cellEnd, query);
            if (a == cellEnd)
                return -1;
            if (accept(tags[a].id))
                return tags[a].id;
            ++a;
        }
        while (a != cellEnd || b != bEnd) {
            const bool fromCell = b == bEnd || (a != cellEnd && before(tags[a], b->tag));
            const int id = fromCell ? tags[a].id : b->tag.id;
            if (holds(fromCell ? corners[a] : b->corners, query) && accept(id))
                return id;
            if (fromCell)
                ++a;
            else
                ++b;
        }
        return -1;
    }

private:
    // A box by its lower corner and its negated upper corner: it holds a
    // box (not NaN) when each of these is at most the same of the other's
    // lower corner and negated upper one, four comparisons of one kind.
    struct alignas(16) Corners {
        float x = 0.0f;
        float y = 0.0f;
        float negRight = 0.0f;
        float negTop = 0.0f;
    };
    // What orders an entry and names it.
    struct Tag {
        float key = 0.0f;
        int order = 0;
        int id = 0;
    };
    // A wide box, searched beside every cell.
    struct Filed {
        Corners corners;
        Tag tag;
    };
    // The columns and rows of the cells a box lies over (none when r1 < r0).
    struct CellSpan {
        int c0 = 0;
        int c1 = 0;
        int r0 = 0;
        int r1 = 0;
    };
    static Corners cornersOf(const Rect2& box) { return {box.x, box.y, -(box.x + box.w), -(box.y + box.h)}; }
    // Rect2::contains(Rect2), its sums made once when filed and once a
    // query, in one test: most boxes of a dense cell fail it at random
    // sides, which a test side by side would guess wrong about.
    static bool holds(const Corners& b, const Corners& q)
    {
        return (b.x <= q.x) & (b.y <= q.y) & (b.negRight <= q.negRight) & (b.negTop <= q.negTop);
    }

    int column(float x) const { return clampedCell(std::floor((x - originX) / cellWidth), columns); }
    int row(float y) const { return clampedCell(std::floor((y - originY) / cellHeight), rows); }
    // A place below the grid, or not a number (a path with a NaN point),
    // reads the first cell.
    static int clampedCell(float at, int count)
    {
        return !(at > 0.0f) ? 0 : at > float(count - 1) ? count - 1 : int(at);
    }
    int cellAt(float x, float y) const { return column(x) + columns * row(y); }
    // The first entry from `from` on, up to `to`, whose box holds the
    // query's: most of a dense cell's boxes do not, and the loop that passes
    // over them keeps the query in registers.
    size_t nextHolding(size_t from, size_t to, const Corners& query) const
    {
#if defined(__SSE__)
        const __m128 q = _mm_loadu_ps(&query.x);
        for (; from != to; ++from) {
            if (_mm_movemask_ps(_mm_cmple_ps(_mm_load_ps(&corners[from].x), q)) == 0xF)
                return from;
        }
#else
        for (; from != to; ++from) {
            if (holds(corners[from], query))
                return from;
        }
#endif
        return to;
    }
    template <typename E> static bool before(const E& x, const E& y)
    {
        return x.key < y.key || (x.key == y.key && x.order < y.order);
    }
    // The first entry of the cell whose key is above `key`, from the
    // cursor's place when it stood in this cell at no larger a key.
    size_t firstAboveIn(int cell, float key, Cursor* cursor) const;
    static const Filed* firstAbove(const Filed* from, const Filed* to, float key);

    // The cells' entries, cell after cell, in two parallel lists: the scan
    // of a cell reads the corners alone.
    std::vector<Corners> corners;
    std::vector<Tag> tags;
    std::vector<int> starts; // where each cell begins in the lists, and the end; none without entries
    std::vector<Filed> wide; // boxes over too many cells, in no cell
    float originX = 0.0f;
    float originY = 0.0f;
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
    int columns = 1;
    int rows = 1;
};
