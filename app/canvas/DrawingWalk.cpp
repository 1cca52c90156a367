#include "canvas/DrawingWalk.h"

#include "document/ProjectDocument.h"
#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"

DrawingWalk::DrawingWalk(const ProjectDocument& document) : document(document)
{
    start();
}

void DrawingWalk::start()
{
    levels.clear();
    pending = {};
    top = nullptr;
    nextTop = document.shapes.head;
}

bool DrawingWalk::startAt(Shape* shape)
{
    start();
    if (!document.ContainsShape(shape))
        return false;
    nextTop = shape;
    return true;
}

std::optional<DrawingWalk::Place> DrawingWalk::place() const
{
    for (const Level& level : levels)
        if (level.array)
            return std::nullopt;
    return Place{document.TopLevelVersion(), document.shapes.changes, nextTop, top, levels, pending};
}

bool DrawingWalk::resume(const Place& place)
{
    // From the top down: a list is read only while the one holding its
    // group is unchanged, so the group is still linked there, and alive.
    if (place.topLevelVersion != document.TopLevelVersion() || place.topListChanges != document.shapes.changes)
        return false;
    for (const Level& level : place.levels)
        if (!level.list || level.list->changes != level.changes)
            return false;
    nextTop = place.nextTop;
    top = place.top;
    levels = place.levels;
    pending = place.pending;
    return true;
}

bool DrawingWalk::next(Leaf& leaf)
{
    if (pending.shape) {
        leaf = pending;
        pending = {};
        return true;
    }
    for (;;) {
        if (levels.empty()) {
            if (!nextTop)
                return false;
            Shape* shape = static_cast<Shape*>(nextTop);
            top = shape;
            nextTop = nextTop->next;
            if (visit(shape, nullptr, leaf))
                return true;
            continue;
        }
        Level& level = levels.back();
        if (level.array) {
            if (nextCopy(level, leaf))
                return true;
            continue;
        }
        if (!level.child) {
            levels.pop_back();
            continue;
        }
        Shape* shape = static_cast<Shape*>(level.child);
        level.child = level.child->next;
        if (visit(shape, level.extra, leaf))
            return true;
    }
}

bool DrawingWalk::visit(Shape* shape, const XForm* extra, Leaf& leaf)
{
    switch (shape->GetType()) {
    case ShapeKind::Group: {
        const MinList& children = static_cast<GroupShape*>(shape)->children;
        Level level;
        level.child = children.head;
        level.extra = extra;
        level.list = &children;
        level.changes = children.changes;
        levels.push_back(level);
        return false;
    }
    case ShapeKind::VirtualArray: {
        // As drawn directly: an array's copies take its own placements only.
        auto* array = static_cast<ArrayShape*>(shape);
        Level level;
        level.array = array;
        level.placements = std::make_shared<const QList<QList<XForm>>>(array->Placements());
        levels.push_back(level);
        return false;
    }
    default:
        leaf = {shape, extra, top};
        return true;
    }
}

bool DrawingWalk::nextCopy(Level& level, Leaf& leaf)
{
    // Row by row, cell by cell, every source in each; [0][0] is the sources themselves.
    const QList<QList<XForm>>& cells = *level.placements;
    const QList<Shape*>& sources = level.array->sources;
    while (level.row < cells.size()) {
        const QList<XForm>& row = cells[level.row];
        if (level.column >= row.size() || sources.isEmpty()) {
            ++level.row;
            level.column = 0;
            level.source = 0;
            continue;
        }
        if ((level.row == 0 && level.column == 0) || level.source >= sources.size()) {
            ++level.column;
            level.source = 0;
            continue;
        }
        Shape* source = sources[level.source++];
        // A group or array entered below may move this level: nothing of it is read afterwards.
        return visit(source, &row[level.column], leaf);
    }
    levels.pop_back();
    return false;
}
