#include "shapes/GeometryPool.h"

#include <algorithm>

GeometryPool::GeometryPool() : anchor(std::make_shared<GeometryPool*>(this)) {}

GeometryPool::~GeometryPool() = default;

template <typename T>
bool GeometryPool::addList(QMap<QByteArray, PooledList<T>>& entries, PooledList<T>& list, qint32 number)
{
    const QByteArray key = list.contentKey();
    // An empty list has no storage to share; only its number is recorded.
    if (!list.isEmpty()) {
        const auto it = entries.constFind(key);
        if (it != entries.constEnd())
            list = *it;
        else
            entries.insert(key, list);
    }
    list.pool = this;
    if (number >= 0)
        loadedIds.insert(number, key);
    return true;
}

bool GeometryPool::AddPrimList(PooledPrimList& list, qint32 number)
{
    return addList(primEntries, list, number);
}

bool GeometryPool::AddVertList(PooledVertList& list, qint32 number)
{
    return addList(vertEntries, list, number);
}

template <typename T>
PooledList<T> GeometryPool::listByNumber(const QMap<QByteArray, PooledList<T>>& entries, qint32 number)
{
    const auto id = loadedIds.constFind(number);
    if (id == loadedIds.constEnd())
        return {};
    const auto it = entries.constFind(*id);
    if (it == entries.constEnd())
        return {};
    PooledList<T> list = *it;
    list.pool = this;
    return list;
}

PooledPrimList GeometryPool::PrimListByNumber(qint32 number)
{
    return listByNumber(primEntries, number);
}

PooledVertList GeometryPool::VertListByNumber(qint32 number)
{
    return listByNumber(vertEntries, number);
}

bool GeometryPool::contains(const QByteArray& key) const
{
    return primEntries.contains(key) || vertEntries.contains(key);
}

qint32 GeometryPool::NumberOf(const QByteArray& key)
{
    if (!contains(key))
        return -1;
    const auto it = entryIndex.constFind(key);
    if (it != entryIndex.constEnd())
        return *it;
    // Entered after the last numbering: a fresh number, so that two lists
    // can never be written under the same one.
    qint32 next = 0;
    for (qint32 n : std::as_const(entryIndex))
        next = std::max(next, n + 1);
    entryIndex.insert(key, next);
    return next;
}

bool GeometryPool::IsShared(const QByteArray& key) const
{
    if (const auto p = primEntries.constFind(key); p != primEntries.constEnd())
        return p->useCount() != 1;
    if (const auto v = vertEntries.constFind(key); v != vertEntries.constEnd())
        return v->useCount() != 1;
    return false;
}

void GeometryPool::prepareForSave()
{
    writtenIds.clear();
    entryIndex.clear();
    // Both maps are in ascending key order; a pool normally fills only one.
    QList<QByteArray> keys = primEntries.keys() + vertEntries.keys();
    std::sort(keys.begin(), keys.end());
    qint32 n = 0;
    for (const QByteArray& key : std::as_const(keys))
        entryIndex.insert(key, n++);
}

void GeometryPool::clear()
{
    primEntries.clear();
    vertEntries.clear();
    writtenIds.clear();
    entryIndex.clear();
    loadedIds.clear();
}

void GeometryPool::dropIfUnused(const QByteArray& key)
{
    if (const auto p = primEntries.find(key); p != primEntries.end() && p->useCount() == 1)
        primEntries.erase(p);
    else if (const auto v = vertEntries.find(key); v != vertEntries.end() && v->useCount() == 1)
        vertEntries.erase(v);
}
