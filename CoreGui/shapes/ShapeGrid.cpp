#include "shapes/ShapeGrid.h"

#include "shapes/path/PathShape.h"

#include <algorithm>
#include <cmath>

void ShapeGrid::clear()
{
    cells.clear();
    columns = 0;
    rows = 0;
    floaters.clear();
}

void ShapeGrid::build(const QList<Shape*>& shapes, ShapeGridMode how)
{
    clear();
    if (shapes.isEmpty())
        return;
    Rect2 area = shapes.first()->Bounds();
    for (Shape* s : shapes)
        area.unite(s->Bounds());
    originX = area.x;
    originY = area.y;
    // The extra millimetre keeps cells non-empty for a degenerate area.
    cellWidth = (area.w + 1.0f) / size;
    cellHeight = (area.h + 1.0f) / size;
    columns = size;
    rows = size;
    cells.assign(size_t(columns) * size_t(rows), {});
    mode = how;
    for (Shape* s : shapes)
        insert(s, how);
}

int ShapeGrid::clampedColumn(float x) const
{
    const float c = std::trunc((x - originX) / cellWidth);
    return c < 0.0f ? 0 : c > float(columns - 1) ? columns - 1 : int(c);
}

int ShapeGrid::clampedRow(float y) const
{
    const float r = std::trunc((y - originY) / cellHeight);
    return r < 0.0f ? 0 : r > float(rows - 1) ? rows - 1 : int(r);
}

void ShapeGrid::fileAt(Shape* shape, const Point2& p)
{
    cells[size_t(clampedColumn(p.x) + size * clampedRow(p.y))].insert(shape);
}

void ShapeGrid::insert(Shape* shape, ShapeGridMode how)
{
    if (columns == 0)
        return;
    PathShape* path = shape->GetPath();
    if (!path || path->prims.isEmpty())
        return;
    const XForm m = shape->GetWorldTransform();
    switch (how) {
    case ShapeGridMode::EndPoints: {
        int first = 0;
        int last = 0;
        if (path->FindChainBreak(first, last)) {
            fileAt(shape, m.map(path->verts[path->prims[first].p0].pos()));
            fileAt(shape, m.map(path->verts[path->prims[last].p1].pos()));
        }
        break;
    }
    case ShapeGridMode::Vertices:
        for (const PathVert& v : path->verts)
            fileAt(shape, m.map(v.pos()));
        break;
    case ShapeGridMode::Bounds: {
        const Rect2& b = shape->Bounds();
        if (std::isnan(b.x) || std::isnan(b.y))
            return;
        const int c0 = clampedColumn(b.x);
        const int c1 = clampedColumn(b.x + b.w);
        const int r0 = clampedRow(b.y);
        const int r1 = clampedRow(b.y + b.h);
        if ((c1 - c0) * (r1 - r0) > maxBlockCells) {
            floaters.insert(shape);
            return;
        }
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                cells[size_t(c + size * r)].insert(shape);
        break;
    }
    }
}

void ShapeGrid::remove(Shape* shape)
{
    floaters.remove(shape);
    if (columns == 0)
        return;
    Rect2 b = shape->Bounds();
    if (std::isnan(b.x) || std::isnan(b.y))
        return;
    const float mx = 0.02f * cellWidth;
    const float my = 0.02f * cellHeight;
    const int c0 = clampedColumn(b.x - mx);
    const int c1 = clampedColumn(b.x + b.w + mx);
    const int r0 = clampedRow(b.y - my);
    const int r1 = clampedRow(b.y + b.h + my);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            cells[size_t(c + size * r)].remove(shape);
}

void ShapeGrid::removeAt(Shape* shape, const Point2& point)
{
    if (columns == 0)
        return;
    cells[size_t(clampedColumn(point.x) + size * clampedRow(point.y))].remove(shape);
}

void ShapeGrid::collectCells(int c0, int c1, int r0, int r1, QSet<Shape*>& result) const
{
    for (int r = std::max(r0, 0); r <= std::min(r1, rows - 1); ++r)
        for (int c = std::max(c0, 0); c <= std::min(c1, columns - 1); ++c)
            result.unite(cells[size_t(c + size * r)]);
}

void ShapeGrid::query(const Point2& p, float radius, QSet<Shape*>& result) const
{
    result.clear();
    if (columns == 0)
        return;
    // Clamped like filing, so that a shape filed in a border cell from far
    // outside is found by a query there.
    collectCells(clampedColumn(p.x - radius), clampedColumn(p.x + radius), clampedRow(p.y - radius),
                 clampedRow(p.y + radius), result);
    if (mode == ShapeGridMode::Bounds) {
        for (Shape* s : floaters) {
            if (s->Bounds().contains(p, radius))
                result.insert(s);
        }
    }
}

void ShapeGrid::walkRect(const Rect2& rect, QSet<Shape*>& result) const
{
    collectCells(int(std::trunc((rect.x - originX) / cellWidth)),
                 int(std::trunc((rect.x + rect.w - originX) / cellWidth)),
                 int(std::trunc((rect.y - originY) / cellHeight)),
                 int(std::trunc((rect.y + rect.h - originY) / cellHeight)), result);
}

template <typename Accept>
void ShapeGrid::queryRect(const Rect2& rect, QSet<Shape*>& result, Accept acceptFloater) const
{
    result.clear();
    if (columns == 0)
        return;
    walkRect(rect, result);
    if (mode == ShapeGridMode::Bounds) {
        for (Shape* s : floaters) {
            if (acceptFloater(s->Bounds()))
                result.insert(s);
        }
    }
}

void ShapeGrid::queryContaining(const Rect2& rect, QSet<Shape*>& result) const
{
    queryRect(rect, result, [&](const Rect2& b) { return b.contains(rect); });
}

void ShapeGrid::queryIntersecting(const Rect2& rect, QSet<Shape*>& result) const
{
    queryRect(rect, result, [&](const Rect2& b) { return b.intersects(rect); });
}
