#pragma once

#include "shapes/PooledList.h"
#include "shapes/path/PathVert.h"

#include <QPainterPath>

#include <unordered_map>

class Shape;

// The canvas's painter paths of the outlines it drew, by shape. It grows
// without ever rehashing what it holds at once: when the table is full, a
// table of twice the room takes over, and each later look-up moves a few
// entries of the old one across (and the one it asks for), so the outline
// that fills the table costs what any other does, whatever the drawing's
// size. Entries are moved as nodes: an entry never changes its address.
class OutlineCache
{
public:
    struct Outline {
        PooledPrimList prims;
        PooledVertList verts;
        QPainterPath path;
        // At most CoarseVertices points a subpath, for shapes drawn only a few pixels across.
        QPainterPath coarse;
        bool coarseBuilt = false;
    };

    // The shape's entry, made empty when it has none.
    Outline& entry(const Shape* shape);
    qsizetype size() const { return qsizetype(current.size() + older.size()); }
    void clear();

private:
    // Entries of the older table moved across at each look-up: it is empty
    // before the new one is full.
    static constexpr int MovedPerLookUp = 4;
    static constexpr qsizetype FirstRoom = 1024;

    void moveSomeAcross();

    using Table = std::unordered_map<const Shape*, Outline>;
    Table current; // reserved for `room` entries: never rehashed
    Table older;
    qsizetype room = 0;
};
