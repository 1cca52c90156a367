#pragma once

#include "shapes/path/PathVert.h"

#include <QByteArray>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>

#include <memory>

class GeometryPool;

// A list's link to the geometry pool it was entered in. The link does not keep
// the pool alive: a list that outlives its pool (held by an undo step, say)
// simply finds no pool when it is released.
class PoolLink
{
public:
    PoolLink() = default;
    PoolLink(GeometryPool* pool); // implicit: links are assigned from pool pointers
    GeometryPool* get() const;
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const GeometryPool* pool) const { return get() == pool; }

private:
    std::weak_ptr<GeometryPool*> anchor;
};

// An implicitly shared list of path records (vertices or primitives) and the
// link to the pool it was entered in. Copies share the items until one of them
// is written (edit() detaches); assigning copies the pool link and drops the
// old items without consulting any pool. Only Release() talks to the pool.
//
// The items are held in place, so that a pass over many paths reaches their
// records from the path alone; which lists share them is told by a token
// shared alongside, detached with them by edit(), so that a QList copied out
// of items() counts as no user.
template <typename T>
class PooledList
{
public:
    PooledList() = default;
    explicit PooledList(const QList<T>& items) { edit() = items; }

    const QList<T>& items() const { return list; }
    // The list to write into, detached from every other user first. Items
    // no other list holds share no token: most edits then read none.
    QList<T>& edit()
    {
        if (!token)
            token = new Token;
        else if (!list.isDetached())
            token.detach();
        return list;
    }

    qsizetype size() const { return list.size(); }
    bool isEmpty() const { return size() == 0; }
    const T& at(qsizetype i) const { return list.at(i); }
    const T& operator[](qsizetype i) const { return list.at(i); }
    typename QList<T>::const_iterator begin() const { return list.cbegin(); }
    typename QList<T>::const_iterator end() const { return list.cend(); }
    void append(const T& item) { edit().append(item); }
    void reserve(qsizetype n) { edit().reserve(n); }
    // Drops the items and their storage; the pool link stays.
    void clear()
    {
        token.reset();
        list = QList<T>();
    }

    // How many lists share these items (0 for a list that has none yet).
    int useCount() const { return token ? token->ref.loadRelaxed() : 0; }
    bool sharesItemsWith(const PooledList& o) const { return token && token == o.token; }
    // The same for the lists that share these items and for no other (none
    // for a list that has none yet).
    const void* sharedId() const { return token.constData(); }

    // MD5 over the records' little-endian bytes: 12 per primitive, 25 per
    // vertex (six floats and the smooth byte). Empty for an empty list.
    QByteArray contentKey() const;

    // Drops this list's items and link; when the linked pool is then the only
    // holder of an equal list, the pool forgets it.
    void Release();

    PoolLink pool;

private:
    // Shared by the lists that share the items, and by no other.
    struct Token : QSharedData {
    };
    QList<T> list;
    QSharedDataPointer<Token> token;
};

using PooledPrimList = PooledList<PathPrim>;
using PooledVertList = PooledList<PathVert>;

extern template class PooledList<PathPrim>;
extern template class PooledList<PathVert>;
