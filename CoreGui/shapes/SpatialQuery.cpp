#include "shapes/SpatialQuery.h"

#include "shapes/path/PathShape.h"
#include "shapes/ShapeList.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <climits>
#include <cmath>

size_t qHash(const SpatialEntry& e, size_t seed)
{
    const auto p = quintptr(e.path);
    return quint32((p >> 28) ^ (p << 4)) ^ quint32(e.index * 1002553u) ^ seed;
}

namespace {

// A quotient that does not fit an int counts as the smallest int.
int cellIndex(float q)
{
    return std::isfinite(q) && q >= float(INT_MIN) && q < float(INT_MAX) ? int(q) : INT_MIN;
}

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
    cells.clear();
    cells.shrink_to_fit();
    columns = rows = 0;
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
    // The extra millimetre keeps points on the maximum edge in the last cell.
    cellWidth = (area.w + 1.0f) / float(perAxis);
    cellHeight = (area.h + 1.0f) / float(perAxis);
    columns = rows = perAxis;
    cells.resize(size_t(perAxis) * size_t(perAxis));
    for (qsizetype i = 0; i < shapes.size(); ++i)
        insert(shapes[i], int(i));
}

int SpatialQuery::columnOf(float x) const
{
    return cellIndex((x - area.x) / cellWidth);
}

int SpatialQuery::rowOf(float y) const
{
    return cellIndex((y - area.y) / cellHeight);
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
    auto visitVertex = [&](int v) {
        const Point2 p = world.map(verts.at(v).pos());
        visit(columnOf(p.x), rowOf(p.y), SpatialEntry{path, v, tag});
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
        auto cellOf = [this](float v, int axis) { return axis == 0 ? columnOf(v) : rowOf(v); };
        auto visitCell = [&](int m, int n) { major == 0 ? visit(m, n, e) : visit(n, m, e); };
        const bool ascending = cellOf(coord(a, major), major) < cellOf(coord(b, major), major);
        const Point2 lo = ascending ? a : b;
        const Point2 hi = ascending ? b : a;
        const float size = major == 0 ? cellWidth : cellHeight;
        const float origin = major == 0 ? area.x : area.y;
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
        const int ca = columnOf(a.x), ra = rowOf(a.y);
        const int cb = columnOf(b.x), rb = rowOf(b.y);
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
    forEachEntry(shape, tag, [this](int c, int r, const SpatialEntry& e) {
        if (c >= 0 && c < columns && r >= 0 && r < rows)
            cell(c, r).push_back(e);
    });
}

void SpatialQuery::remove(Shape* shape, int tag)
{
    forEachEntry(shape, tag, [this](int c, int r, const SpatialEntry& e) {
        if (c < 0 || c >= columns || r < 0 || r >= rows)
            return;
        std::vector<SpatialEntry>& entries = cell(c, r);
        const auto it = std::find(entries.begin(), entries.end(), e);
        if (it == entries.end())
            return;
        *it = entries.back(); // the order within a cell means nothing
        entries.pop_back();
    });
}

SpatialQuery::CellSpan SpatialQuery::radiusCells(const Point2& p, float r) const
{
    return {std::max(0, cellIndex((p.x - r - area.x) / cellWidth)),
            std::min(cellIndex(std::ceil((p.x + r - area.x) / cellWidth)), columns - 1),
            std::max(0, cellIndex((p.y - r - area.y) / cellHeight)),
            std::min(cellIndex(std::ceil((p.y + r - area.y) / cellHeight)), rows - 1)};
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
    const int c0 = std::max(0, cellIndex((rect.x - area.x) / cellWidth));
    const int c1 = std::min(cellIndex((rect.x + rect.w - area.x) / cellWidth), columns - 1);
    const int r0 = std::max(0, cellIndex((rect.y - area.y) / cellHeight));
    const int r1 = std::min(cellIndex((rect.y + rect.h - area.y) / cellHeight), rows - 1);
    for (int row = r0; row <= r1; ++row) {
        for (int c = c0; c <= c1; ++c) {
            for (const SpatialEntry& e : cells[size_t(c + row * perAxis)])
                out.insert(e);
        }
    }
}
