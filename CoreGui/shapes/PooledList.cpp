#include "shapes/PooledList.h"

#include "shapes/GeometryPool.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <cstring>

namespace {

constexpr int recordKeySize(const PathPrim*) { return 12; }
constexpr int recordKeySize(const PathVert*) { return 25; }

void writeKeyBytes(char* b, const PathPrim& p)
{
    qToLittleEndian<qint32>(p.type, b);
    qToLittleEndian<qint32>(p.p0, b + 4);
    qToLittleEndian<qint32>(p.p1, b + 8);
}

void writeKeyBytes(char* b, const PathVert& v)
{
    const float f[6] = {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y};
    for (int i = 0; i < 6; ++i)
        qToLittleEndian<float>(f[i], b + 4 * i);
    b[24] = char(v.sm);
}

} // namespace

PoolLink::PoolLink(GeometryPool* pool)
{
    if (pool)
        anchor = pool->anchor;
}

GeometryPool* PoolLink::get() const
{
    const auto a = anchor.lock();
    return a ? *a : nullptr;
}

template <typename T>
QByteArray PooledList<T>::contentKey() const
{
    if (isEmpty())
        return {};
    // Hashed through a small buffer: lists of millions of records would
    // otherwise need a copy of their whole bytes each time a key is taken.
    constexpr int recordSize = recordKeySize(static_cast<const T*>(nullptr));
    constexpr int recordsPerChunk = 1024;
    char chunk[recordSize * recordsPerChunk];
    int used = 0;
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const T& item : items()) {
        writeKeyBytes(chunk + used, item);
        used += recordSize;
        if (used == int(sizeof chunk)) {
            hash.addData(QByteArrayView(chunk, used));
            used = 0;
        }
    }
    hash.addData(QByteArrayView(chunk, used));
    return hash.result();
}

template <typename T>
void PooledList<T>::Release()
{
    GeometryPool* owner = pool.get();
    const QByteArray key = owner ? contentKey() : QByteArray();
    clear();
    pool = PoolLink();
    if (owner)
        owner->dropIfUnused(key);
}

template class PooledList<PathPrim>;
template class PooledList<PathVert>;
