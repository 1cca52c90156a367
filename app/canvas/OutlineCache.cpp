#include "canvas/OutlineCache.h"

#include <algorithm>

OutlineCache::Outline& OutlineCache::entry(const Shape* shape)
{
    moveSomeAcross();
    auto found = current.find(shape);
    if (found != current.end())
        return found->second;
    if (qsizetype(current.size()) >= room) {
        // Full: it becomes the older table (emptied by now, as the moves keep pace).
        while (!older.empty())
            moveSomeAcross();
        older = std::move(current);
        current = Table();
        room = std::max(FirstRoom, 2 * room);
        current.reserve(size_t(room));
    }
    if (auto old = older.find(shape); old != older.end())
        return current.insert(older.extract(old)).position->second;
    return current[shape];
}

void OutlineCache::moveSomeAcross()
{
    for (int i = 0; i < MovedPerLookUp && !older.empty(); ++i)
        current.insert(older.extract(older.begin()));
}

void OutlineCache::clear()
{
    current.clear();
    older.clear();
    room = 0;
}
