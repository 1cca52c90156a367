#pragma once

#include "shapes/PooledList.h"

#include <QByteArray>
#include <QMap>
#include <QSet>

#include <memory>

// Content-addressed store in which equal vertex or primitive lists of a
// document's paths are kept once. A document holds two: one for primitive
// lists, one for vertex lists. Lists are keyed by PooledList::contentKey; the
// pool holds one reference to each list it keeps.
//
// Numbers connect the pool to a project file: a reader enters a list under the
// number found in the file (loaded ids) and looks lists up by it; a writer
// numbers the entries in key order before a save (entry index) and records
// which numbers it has written.
class GeometryPool
{
public:
    GeometryPool();
    ~GeometryPool();
    // Lists link to a pool by address.
    GeometryPool(const GeometryPool&) = delete;
    GeometryPool& operator=(const GeometryPool&) = delete;

    // Enters a list: when an equal list is pooled the argument shares it,
    // otherwise the pool keeps a reference to the argument's items. The list
    // links to this pool afterwards. A number of 0 or more is recorded as a
    // loaded id (a later entry under the same number replaces the earlier).
    bool AddPrimList(PooledPrimList& list, qint32 number);
    bool AddVertList(PooledVertList& list, qint32 number);

    // The list entered under a loaded number, linked to this pool; an empty,
    // unlinked list when the number or its key is unknown.
    PooledPrimList PrimListByNumber(qint32 number);
    PooledVertList VertListByNumber(qint32 number);

    // The entry's number for writing; -1 when the key is not pooled. A pooled
    // key that the last numbering missed gets the next unused number.
    qint32 NumberOf(const QByteArray& key);
    // True when the key is pooled and some list besides the pool uses it.
    bool IsShared(const QByteArray& key) const;
    bool contains(const QByteArray& key) const;
    qsizetype entryCount() const { return primEntries.size() + vertEntries.size(); }

    // Before a save: numbers the entries 0, 1, 2 ... in ascending key order
    // and forgets which numbers were written.
    void prepareForSave();
    bool isWritten(qint32 number) const { return writtenIds.contains(number); }
    void markWritten(qint32 number) { writtenIds.insert(number); }

    // Empties entries, written ids, entry index and loaded ids.
    void clear();

    // Called by a released list: forgets the entry under the key when the
    // pool is its only user.
    void dropIfUnused(const QByteArray& key);

private:
    friend class PoolLink;

    template <typename T>
    bool addList(QMap<QByteArray, PooledList<T>>& entries, PooledList<T>& list, qint32 number);
    template <typename T>
    PooledList<T> listByNumber(const QMap<QByteArray, PooledList<T>>& entries, qint32 number);

    QMap<QByteArray, PooledPrimList> primEntries;
    QMap<QByteArray, PooledVertList> vertEntries;
    QSet<qint32> writtenIds;
    QMap<QByteArray, qint32> entryIndex;
    QMap<qint32, QByteArray> loadedIds;
    // Lists hold weak references to this, so a list never reaches a dead pool.
    std::shared_ptr<GeometryPool*> anchor;
};
