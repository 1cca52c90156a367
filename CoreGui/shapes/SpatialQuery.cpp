#include "shapes/SpatialQuery.h"

#include "shapes/path/PathPrefetch.h"
#include "shapes/path/PathShape.h"
#include "shapes/ShapeList.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <utility>

size_t qHash(const SpatialEntry& e, size_t seed)
{
    const auto p = quintptr(e.path);
    return quint32((p >> 28) ^ (p << 4)) ^ quint32(e.index * 1002553u) ^ seed;
}

namespace {

// A path is a raster scan line when the rasteriser marked it.
bool isScanLine(const PathShape* path)
{
    return (path->outputFlags & PathShape::ScanOutput) != 0;
}

} // namespace

SpatialQuery::SpatialQuery(int cellsPerAxis) : perAxis(std::max(1, cellsPerAxis)) {}

void SpatialQuery::reset(int cellsPerAxis)
{
    clear();
    perAxis = std::max(1, cellsPerAxis);
}

void SpatialQuery::clear()
{
    filed = {};
    starts = {};
    live = {};
    overflow = {};
    builtShapes = {};
    builtEntries = {};
    builtFrom = {};
    builtStanding = {};
    builtTrusted = false;
    grid = CellGrid(grid.area(), 0);
}

void SpatialQuery::build(const QList<Shape*>& shapes, int mode, bool entryPointsOnly)
{
    QElapsedTimer timer;
    timer.start();
    buildCells(shapes, mode, entryPointsOnly);
    if (logging && hasCells())
        qDebug() << "SpatialQuery Build" << timer.elapsed();
}

void SpatialQuery::buildFromShapeList(const ShapeList& shapes, int mode, bool entryPointsOnly)
{
    QList<Shape*> list;
    list.reserve(shapes.size());
    for (qsizetype i = 0; i < shapes.size(); ++i)
        list.append(shapes.at(i));
    buildCells(list, mode, entryPointsOnly);
}

void SpatialQuery::buildCells(const QList<Shape*>& shapes, int mode, bool entryPointsOnly)
{
    clear();
    buildMode = mode;
    pointsOnly = entryPointsOnly;
    bool started = false;
    Rect2 area;
    for (Shape* s : shapes) {
        if (!s)
            continue;
        const Rect2& b = s->Bounds();
        if (started) {
            area.unite(b);
        } else {
            area = b;
            started = true;
        }
    }
    if (!started)
        return;
    grid = CellGrid(area, perAxis);
    // The entries with their cells in one pass over the shapes, then filed
    // cell by cell in the order they came (a counting sort).
    const size_t cellCount = size_t(perAxis) * size_t(perAxis);
    starts.assign(cellCount + 1, 0); // the grid has cells from here on
    std::vector<std::pair<int, SpatialEntry>>& found = builtEntries;
    found.reserve(size_t(shapes.size()) * 2);
    builtFrom.reserve(size_t(shapes.size()) + 1);
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        prefetchPathsAhead(shapes, i, shapes.size());
        builtFrom.push_back(int(found.size()));
        forEachEntry(shapes[i], int(i), [&](int c, int r, const SpatialEntry& e) {
            if (grid.holds(c, r))
                found.emplace_back(c + r * perAxis, e);
        });
    }
    builtFrom.push_back(int(found.size()));
    builtShapes = shapes;
    builtStanding.assign(size_t(shapes.size()), true);
    builtTrusted = true;
    for (const auto& f : found)
        ++starts[size_t(f.first) + 1];
    for (size_t i = 0; i < cellCount; ++i)
        starts[i + 1] += starts[i];
    live.assign(cellCount, 0);
    filed.resize(found.size());
    for (const auto& [at, e] : found)
        filed[size_t(starts[size_t(at)] + live[size_t(at)]++)] = e;
}

void SpatialQuery::add(size_t i, const SpatialEntry& e)
{
    if (starts[i] + live[i] < starts[i + 1]) {
        filed[size_t(starts[i] + live[i]++)] = e;
        return;
    }
    if (overflow.empty())
        overflow.resize(live.size());
    overflow[i].push_back(e);
}

// The order within a cell means nothing: the last entry takes the place of
// the one taken.
void SpatialQuery::take(size_t i, const SpatialEntry& e)
{
    SpatialEntry* const first = filed.data() + starts[i];
    SpatialEntry* const end = first + live[i];
    if (SpatialEntry* it = std::find(first, end, e); it != end) {
        *it = *(end - 1);
        --live[i];
        // An overflowing entry moves into the room made.
        if (!overflow.empty() && !overflow[i].empty()) {
            filed[size_t(starts[i] + live[i]++)] = overflow[i].back();
            overflow[i].pop_back();
        }
        return;
    }
    if (overflow.empty())
        return;
    std::vector<SpatialEntry>& extra = overflow[i];
    if (const auto it = std::find(extra.begin(), extra.end(), e); it != extra.end()) {
        *it = extra.back();
        extra.pop_back();
    }
}

template <typename Visit>
void SpatialQuery::forEachEntry(Shape* shape, int tag, Visit visit) const
{
    if (!shape || !hasCells())
        return;
    PathShape* path = shape->GetPath();
    if (!path || path->prims.isEmpty())
        return;
    const XForm world = shape->GetWorldTransform();
    const auto& prims = path->prims.items();
    const auto& verts = path->verts.items();
    auto cellOfVertex = [&](int v) {
        const Point2 p = world.map(verts.at(v).pos());
        return std::pair{grid.column(p.x), grid.row(p.y)};
    };
    auto visitVertex = [&](int v) {
        const auto [column, row] = cellOfVertex(v);
        visit(column, row, SpatialEntry{path, v, tag});
    };
    int mode = modeOf ? modeOf(shape, tag) : buildMode;
    if (pointsOnly && isScanLine(path))
        mode = SpatialStartAndEnd;
    switch (mode) {
    case SpatialStartPoint:
        visitVertex(prims.constFirst().p0);
        return;
    case SpatialStartAndEnd:
        visitVertex(prims.constFirst().p0);
        visitVertex(prims.constLast().p1);
        return;
    case SpatialAllVertices:
        for (int v = 0; v < verts.size(); ++v)
            visitVertex(v);
        return;
    case SpatialVertexCells: {
        std::pair<int, int> last;
        for (int v = 0; v < verts.size(); ++v) {
            const std::pair<int, int> cell = cellOfVertex(v);
            if (v == 0 || cell != last)
                visit(cell.first, cell.second, SpatialEntry{path, v, tag});
            last = cell;
        }
        return;
    }
    case SpatialPrimitiveChords:
        break;
    default:
        return;
    }
    // Steps through the cells of chord a-b along the major axis (0 columns,
    // 1 rows), following the minor cell where the chord crosses each next
    // boundary.
    auto walkChord = [&](const Point2& a, const Point2& b, int major, const SpatialEntry& e) {
        const int minor = 1 - major;
        auto coord = [](const Point2& p, int axis) { return axis == 0 ? p.x : p.y; };
        auto cellOf = [this](float v, int axis) { return axis == 0 ? grid.column(v) : grid.row(v); };
        auto visitCell = [&](int m, int n) { major == 0 ? visit(m, n, e) : visit(n, m, e); };
        const bool ascending = cellOf(coord(a, major), major) < cellOf(coord(b, major), major);
        const Point2 lo = ascending ? a : b;
        const Point2 hi = ascending ? b : a;
        const float size = major == 0 ? grid.cellWidth() : grid.cellHeight();
        const float origin = major == 0 ? grid.area().x : grid.area().y;
        int n = cellOf(coord(lo, minor), minor);
        for (int m = cellOf(coord(lo, major), major); m < cellOf(coord(hi, major), major); ++m) {
            visitCell(m, n);
            const float t = (float(m + 1) * size + origin - coord(lo, major)) / (coord(hi, major) - coord(lo, major));
            const int next = cellOf(coord(lo, minor) + (coord(hi, minor) - coord(lo, minor)) * t, minor);
            if (next != n) {
                n = next;
                visitCell(m, n);
            }
        }
    };
    // Chords in the path's own coordinates.
    for (int k = 0; k < prims.size(); ++k) {
        const SpatialEntry e{path, k, tag};
        const Point2 a = verts.at(prims[k].p0).pos();
        const Point2 b = verts.at(prims[k].p1).pos();
        const int ca = grid.column(a.x), ra = grid.row(a.y);
        const int cb = grid.column(b.x), rb = grid.row(b.y);
        if (ca == cb) {
            for (int r = std::min(ra, rb); r <= std::max(ra, rb); ++r)
                visit(ca, r, e);
            continue;
        }
        if (ra == rb) {
            for (int c = std::min(ca, cb); c <= std::max(ca, cb); ++c)
                visit(c, ra, e);
            continue;
        }
        visit(ca, ra, e);
        visit(cb, rb, e);
        walkChord(a, b, std::abs(cb - ca) < std::abs(rb - ra) ? 1 : 0, e);
    }
}

void SpatialQuery::insert(Shape* shape, int tag)
{
    if (atBuiltPlace(shape, tag))
        builtStanding[size_t(tag)] = false;
    forEachEntry(shape, tag, [this](int c, int r, const SpatialEntry& e) {
        if (grid.holds(c, r))
            add(size_t(c + r * perAxis), e);
    });
}

bool SpatialQuery::atBuiltPlace(const Shape* shape, int tag)
{
    if (!builtTrusted)
        return false;
    if (tag >= 0 && tag < builtShapes.size() && builtShapes[tag] == shape)
        return true;
    builtTrusted = false;
    return false;
}

// The entries the build filed for the shape at its place, while they stand.
bool SpatialQuery::takeBuilt(Shape* shape, int tag)
{
    if (!atBuiltPlace(shape, tag) || !builtStanding[size_t(tag)])
        return false;
    builtStanding[size_t(tag)] = false;
    for (int k = builtFrom[size_t(tag)]; k < builtFrom[size_t(tag) + 1]; ++k)
        take(size_t(builtEntries[size_t(k)].first), builtEntries[size_t(k)].second);
    return true;
}

void SpatialQuery::remove(Shape* shape, int tag)
{
    if (takeBuilt(shape, tag))
        return;
    forEachEntry(shape, tag, [this](int c, int r, const SpatialEntry& e) {
        if (grid.holds(c, r))
            take(size_t(c + r * perAxis), e);
    });
}

SpatialQuery::CellSpan SpatialQuery::radiusCells(const Point2& p, float r) const
{
    return grid.around(p, r);
}

void SpatialQuery::queryRadius(const Point2& p, float r, SpatialEntrySet& out) const
{
    out.clear();
    visitRadius(p, r, [&out](const SpatialEntry& e) { out.insert(e); });
}

void SpatialQuery::queryRect(const Rect2& rect, SpatialEntrySet& out) const
{
    out.clear();
    if (!hasCells())
        return;
    const CellSpan span = grid.overlapping(rect);
    for (int row = span.firstRow; row <= span.lastRow; ++row) {
        for (int c = span.firstColumn; c <= span.lastColumn; ++c)
            forEachIn(size_t(c + row * perAxis), [&out](const SpatialEntry& e) { out.insert(e); });
    }
}
