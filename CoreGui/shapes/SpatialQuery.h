#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "shapes/CellGrid.h"

#include <QList>
#include <QSet>

#include <functional>
#include <vector>

class PathShape;
class Shape;
class ShapeList;

// One indexed point or chord: the path and a vertex index (modes 1, 3, 4) or
// a primitive index (mode 5). The tag is the shape's place in the list the
// grid was built from (-1 for a shape inserted later): a caller keeping
// per-shape state in arrays reaches it without reading the shape or a hash.
struct SpatialEntry {
    PathShape* path = nullptr;
    int index = 0;
    int tag = -1;
    // The same point or chord of the same path, whatever its tag.
    bool operator==(const SpatialEntry& o) const { return path == o.path && index == o.index; }
};
size_t qHash(const SpatialEntry& e, size_t seed = 0);

using SpatialEntrySet = QSet<SpatialEntry>;

// What each path contributes to a SpatialQuery.
enum SpatialQueryMode : int {
    SpatialStartPoint = 1,      // vertex p0 of its first primitive
    SpatialStartAndEnd = 3,     // that and p1 of its last primitive
    SpatialAllVertices = 4,     // every vertex of its vertex list
    SpatialPrimitiveChords = 5, // every cell crossed by a primitive's chord
    // Every cell that holds one of its vertices, once for each run of
    // consecutive vertices in it: for callers that want the paths of a cell,
    // not the nearest vertex. A loop of a few dozen vertices within one cell
    // is then one entry, not a few dozen read by every query of that cell.
    SpatialVertexCells = 6,
};

// A coarse N x N grid over the bounds of a list of shapes, each cell the
// entries that fall into it. Queries return whole cells; callers do any exact
// test themselves. Cells are plain arrays: a cell holds a few dozen entries,
// filled, read and emptied faster than a hash set, whose buckets a query
// walks even once they are empty. A primitive's chord may stand twice in a
// cell; the queries into a set hold it once. The cells a build fills lie one
// after another in one array, so that a query reads neighbouring cells from
// neighbouring memory, not from an allocation of each; an entry inserted
// into a cell after the build that filled it goes to the cell's overflow.
class SpatialQuery
{
public:
    explicit SpatialQuery(int cellsPerAxis = 64);

    void reset(int cellsPerAxis);
    void clear();
    // Replaces the whole grid. With entryPointsOnly a raster scan line gives
    // only its start and end, whatever the mode. An empty list leaves no cells.
    // A place of the list may hold no shape: the tags then follow a caller's
    // own numbering of the shapes.
    void build(const QList<Shape*>& shapes, int mode, bool entryPointsOnly);
    void buildFromShapeList(const ShapeList& shapes, int mode, bool entryPointsOnly);
    void insert(Shape* shape, int tag = -1);
    void remove(Shape* shape, int tag = -1);

    // The entries of every cell in the square of half-size r around p.
    void queryRadius(const Point2& p, float r, SpatialEntrySet& out) const;
    // The same cells, each entry handed to visit without collecting them: an
    // entry comes once for every cell of the square that holds it.
    template <typename Visit>
    void visitRadius(const Point2& p, float r, Visit visit) const
    {
        if (!hasCells())
            return;
        const CellSpan span = radiusCells(p, r);
        for (int row = span.firstRow; row <= span.lastRow; ++row) {
            for (int c = span.firstColumn; c <= span.lastColumn; ++c)
                forEachIn(size_t(c + row * perAxis), visit);
        }
    }
    // The entries of every cell the rectangle overlaps.
    void queryRect(const Rect2& rect, SpatialEntrySet& out) const;

    // The cells of the square of half-size r around p, as visitRadius walks
    // them (empty without cells).
    using CellSpan = CellGrid::Span;
    CellSpan radiusCells(const Point2& p, float r) const;
    int cellsPerAxis() const { return perAxis; }
    // Every entry with its cell's number (column + row * cellsPerAxis), cell
    // by cell: callers that query one grid many times keep their own compact
    // copy of the cells.
    template <typename Visit> void visitCells(Visit visit) const
    {
        for (size_t i = 0; i + 1 < starts.size(); ++i)
            forEachIn(i, [&](const SpatialEntry& e) { visit(int(i), e); });
    }

    bool hasCells() const { return !starts.empty(); }
    const Rect2& bounds() const { return grid.area(); }

    bool logging = true; // build writes its duration to the debug log
    // When set, each shape's mode in place of build's: one list can mix paths
    // found by every vertex with paths found by their ends. It is handed the
    // shape's tag (-1 when none was given) and must give a shape the same mode
    // when it is removed as when it was inserted.
    // hook-given: an option of the caller
    std::function<int(const Shape*, int tag)> modeOf;

private:
    void buildCells(const QList<Shape*>& shapes, int mode, bool entryPointsOnly);
    template <typename Visit>
    void forEachEntry(Shape* shape, int tag, Visit visit) const;
    // The entries of cell i: its share of filed, then its overflow.
    template <typename Visit> void forEachIn(size_t i, Visit visit) const
    {
        const SpatialEntry* e = filed.data() + starts[i];
        for (const SpatialEntry* const end = e + live[i]; e != end; ++e)
            visit(*e);
        if (!overflow.empty()) {
            for (const SpatialEntry& x : overflow[i])
                visit(x);
        }
    }
    void add(size_t i, const SpatialEntry& e);
    void take(size_t i, const SpatialEntry& e);

    CellGrid grid; // of the last build; no cells once cleared
    int buildMode = SpatialStartPoint;
    bool pointsOnly = false;
    int perAxis = 64;
    std::vector<SpatialEntry> filed; // the built cells' entries, cell after cell
    std::vector<int> starts;         // where each cell's room begins in filed, and the end; none without cells
    std::vector<int> live;           // the entries at the front of each cell's room
    // Each cell's entries beyond its room; empty until an insert needs one.
    std::vector<std::vector<SpatialEntry>> overflow;
    // What the build filed for each place of its list, place by place, so
    // that a shape removed at its place is taken out of the cells without
    // working them out again from every vertex. A place's entries stand until
    // a remove or insert at the place; an insert or remove of a shape not at
    // its built place (or at none) stops every place's, as it may have
    // filed a shape's entries again elsewhere.
    QList<Shape*> builtShapes;
    std::vector<std::pair<int, SpatialEntry>> builtEntries; // cell and entry
    std::vector<int> builtFrom;                             // each place's first entry, and the end
    std::vector<bool> builtStanding;
    bool builtTrusted = false;
    // Whether shape is the build's at tag; when not, the built entries no longer count.
    bool atBuiltPlace(const Shape* shape, int tag);
    bool takeBuilt(Shape* shape, int tag);
};
