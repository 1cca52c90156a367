#pragma once

#include "geometry/Rect2.h"

#include <vector>

// Finds the boxes that contain a given box, smallest key first: the search
// for the enclosing outline of a containment tree. Every box is filed in the
// cells of a uniform grid that it overlaps (cells about the size of a typical
// box); a box that contains another contains that box's corner, so a query
// looks at the one cell of that corner plus the few boxes too large to file.
// Each cell is sorted by key, so the search stops at the first box the
// caller accepts.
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

    // Calls accept(id) for the entries whose box contains `box` and whose key
    // is above `keyAbove`, in ascending (key, order), until it returns true;
    // returns that id, or -1.
    template <typename Accept> int findFirst(const Rect2& box, float keyAbove, Accept accept) const
    {
        if (entries.empty())
            return -1;
        const std::vector<int>& cell = cells[size_t(cellOf(box.x, box.y))];
        auto a = firstAbove(cell, keyAbove);
        auto b = firstAbove(wide, keyAbove);
        while (a != cell.end() || b != wide.end()) {
            const bool fromCell = b == wide.end() || (a != cell.end() && before(*a, *b));
            const Entry& e = entries[size_t(fromCell ? *a++ : *b++)];
            if (e.box.contains(box) && accept(e.id))
                return e.id;
        }
        return -1;
    }

private:
    int column(float x) const;
    int row(float y) const;
    int cellOf(float x, float y) const { return column(x) + columns * row(y); }
    bool before(int a, int b) const;
    std::vector<int>::const_iterator firstAbove(const std::vector<int>& list, float key) const;

    std::vector<Entry> entries;
    std::vector<std::vector<int>> cells; // entry numbers, column + columns * row
    std::vector<int> wide;               // boxes over too many cells, in no cell
    float originX = 0.0f;
    float originY = 0.0f;
    float cellWidth = 1.0f;
    float cellHeight = 1.0f;
    int columns = 1;
    int rows = 1;
};
