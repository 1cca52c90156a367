#include "shapes/PooledList.h"

#include "shapes/GeometryPool.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <cstring>

namespace {

void appendKeyBytes(QByteArray& out, const PathPrim& p)
{
    char b[12];
    qToLittleEndian<qint32>(p.type, b);
    qToLittleEndian<qint32>(p.p0, b + 4);
    qToLittleEndian<qint32>(p.p1, b + 8);
    out.append(b, sizeof b);
}

void appendKeyBytes(QByteArray& out, const PathVert& v)
{
    char b[25];
    const float f[6] = {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y};
    for (int i = 0; i < 6; ++i)
        qToLittleEndian<float>(f[i], b + 4 * i);
    b[24] = char(v.sm);
    out.append(b, sizeof b);
}

constexpr int recordKeySize(const PathPrim*) { return 12; }
constexpr int recordKeySize(const PathVert*) { return 25; }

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
    QByteArray bytes;
    bytes.reserve(size() * recordKeySize(static_cast<const T*>(nullptr)));
    for (const T& item : items())
        appendKeyBytes(bytes, item);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

template <typename T>
void PooledList<T>::Release()
{
    GeometryPool* owner = pool.get();
    const QByteArray key = owner ? contentKey() : QByteArray();
    d.reset();
    pool = PoolLink();
    if (owner)
        owner->dropIfUnused(key);
}

template class PooledList<PathPrim>;
template class PooledList<PathVert>;
