#pragma once

#include "geometry/Rect2.h"

#include <vector>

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

    // Calls accept(id) for the entries whose box contains `box` and whose key
    // is above `keyAbove`, in ascending (key, order), until it returns true;
    // returns that id, or -1.
    template <typename Accept> int findFirst(const Rect2& box, float keyAbove, Accept accept) const
    {
        if (starts.empty())
            return -1;
        const int c = cellAt(box.x, box.y);
        const Filed* a = firstAbove(filed.data() + starts[size_t(c)], filed.data() + starts[size_t(c) + 1], keyAbove);
        const Filed* const aEnd = filed.data() + starts[size_t(c) + 1];
        const Filed* b = firstAbove(wide.data(), wide.data() + wide.size(), keyAbove);
        const Filed* const bEnd = wide.data() + wide.size();
        const float right = box.x + box.w;
        const float top = box.y + box.h;
        // Most grids have no wide boxes: the cell alone, in one tight loop.
        while (b == bEnd && a != aEnd) {
            if (holds(*a, box.x, box.y, right, top) && accept(a->id))
                return a->id;
            ++a;
        }
        while (a != aEnd || b != bEnd) {
            const bool fromCell = b == bEnd || (a != aEnd && before(*a, *b));
            const Filed& e = fromCell ? *a++ : *b++;
            if (holds(e, box.x, box.y, right, top) && accept(e.id))
                return e.id;
        }
        return -1;
    }

private:
    // An entry as the search reads it: its box by its corners, whose sums
    // are made once when it is filed, not at every query that reads it.
    struct Filed {
        float x = 0.0f;
        float y = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float key = 0.0f;
        int order = 0;
        int id = 0;
    };
    static Filed filedOf(const Entry& e)
    {
        return {e.box.x, e.box.y, e.box.x + e.box.w, e.box.y + e.box.h, e.key, e.order, e.id};
    }

    int column(float x) const;
    int row(float y) const;
    int cellAt(float x, float y) const { return column(x) + columns * row(y); }
    template <typename E> static bool before(const E& x, const E& y)
    {
        return x.key < y.key || (x.key == y.key && x.order < y.order);
    }
    // Rect2::contains(Rect2) of the box from x, y to right, top, its sums
    // made once a query, in one test: most boxes of a dense cell fail it at
    // random sides, which a test side by side would guess wrong about.
    static bool holds(const Filed& b, float x, float y, float right, float top)
    {
        return (b.x <= x) & (x <= b.right) & (b.y <= y) & (y <= b.top) & (b.x <= right) & (right <= b.right)
            & (b.y <= top) & (top <= b.top);
    }
    static const Filed* firstAbove(const Filed* from, const Filed* to, float key);

    std::vector<Filed> filed; // the cells' entries, cell after cell
    std::vector<int> starts;  // where each cell begins in filed, and the end; none without entries
    std::vector<Filed> wide;  // boxes over too many cells, in no cell
    float originX = 0.0f;
    float originY = 0.0f;
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
    int columns = 1;
    int rows = 1;
};
