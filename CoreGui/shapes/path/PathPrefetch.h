#pragma once

#include "shapes/Shape.h"
#include "shapes/path/PathShape.h"

#include <QList>

#include <cstdint>

// The helpers that ask for memory ahead are always inlined: a helper that
// only reads and prefetches counts as a pure function to the compiler, and
// where it is not inlined early the call, whose result nobody reads, is
// dropped with every prefetch in it.

// Asks for every cache line of the bytes from `from` on.
[[gnu::always_inline]] inline void prefetchBytes(const void* from, size_t size)
{
    constexpr std::uintptr_t line = 64;
    const auto begin = reinterpret_cast<std::uintptr_t>(from);
    for (std::uintptr_t at = begin & ~(line - 1); at < begin + size; at += line)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

// A pass over shapes in list order asks for the shape a few steps on, so
// that its read has arrived when the pass gets there. Items from `end` on
// are not touched; a place may hold no shape.
[[gnu::always_inline]] inline void prefetchShapeAhead(const QList<Shape*>& shapes, qsizetype i, qsizetype end)
{
    constexpr qsizetype ahead = 8;
    if (i + ahead < end && shapes[i + ahead])
        __builtin_prefetch(shapes[i + ahead]);
}

// A path's vertices are read through its list records: a pass over many
// shapes asks for the shape a dozen items ahead, for the list records of the
// path eight ahead and for the items of the path four ahead, whose records
// are in by then. Items from `end` on are not touched; a list may hold no
// shape at a place.
[[gnu::always_inline]] inline void prefetchPathsAhead(const QList<Shape*>& shapes, qsizetype i, qsizetype end)
{
    auto pathAt = [&](qsizetype k) -> const PathShape* {
        return k < end && shapes[k] && shapes[k]->GetType() == ShapeKind::Path ? static_cast<const PathShape*>(shapes[k])
                                                                               : nullptr;
    };
    if (i + 12 < end)
        __builtin_prefetch(shapes[i + 12]);
    if (const PathShape* p = pathAt(i + 8)) {
        __builtin_prefetch(&p->prims.items());
        __builtin_prefetch(&p->verts.items());
    }
    if (const PathShape* p = pathAt(i + 4)) {
        // Both ends of each list: most passes that take shapes in list order
        // read where a path starts and where it ends.
        const QList<PathPrim>& prims = p->prims.items();
        const QList<PathVert>& verts = p->verts.items();
        __builtin_prefetch(prims.constData());
        __builtin_prefetch(verts.constData());
        if (!prims.isEmpty())
            __builtin_prefetch(&prims.constLast());
        if (!verts.isEmpty())
            __builtin_prefetch(&verts.constLast());
    }
}
