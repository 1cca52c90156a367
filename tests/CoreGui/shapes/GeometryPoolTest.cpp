#include "shapes/GeometryPool.h"

#include <QDataStream>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

PooledVertList square(float size, quint8 smooth = 0)
{
    PooledVertList v;
    for (Point2 p : {Point2(0, 0), Point2(size, 0), Point2(size, size), Point2(0, size)}) {
        PathVert vert(p);
        vert.sm = smooth;
        v.append(vert);
    }
    return v;
}

PooledPrimList closedLines(int n)
{
    PooledPrimList p;
    for (int i = 0; i < n; ++i)
        p.append(PathPrim(PathPrim::Line, i, (i + 1) % n));
    return p;
}

// md5sum's digest of bytes written to a real file.
QByteArray md5sumOf(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.bin");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QProcess md5;
    md5.start("md5sum", {path});
    EXPECT_TRUE(md5.waitForFinished(10000));
    return md5.readAllStandardOutput().left(32);
}

} // namespace

TEST(PooledList, KeyIsMd5OfLittleEndianRecords)
{
    // The record layout written independently of the implementation.
    PooledVertList verts;
    verts.append(PathVert({1.5f, -2.0f}, {3.0f, 4.0f}, {-0.0f, 1e-7f}, true));
    verts.append(PathVert({100.25f, 7.0f}));
    QByteArray vertBytes;
    {
        QDataStream s(&vertBytes, QIODevice::WriteOnly);
        s.setByteOrder(QDataStream::LittleEndian);
        s.setFloatingPointPrecision(QDataStream::SinglePrecision);
        for (const PathVert& v : verts.items())
            s << v.vx << v.vy << v.c0x << v.c0y << v.c1x << v.c1y << v.sm;
    }
    ASSERT_EQ(vertBytes.size(), 2 * 25);
    EXPECT_EQ(verts.contentKey().toHex(), md5sumOf(vertBytes));

    PooledPrimList prims;
    prims.append(PathPrim(PathPrim::Bezier, 0, 1));
    prims.append(PathPrim(PathPrim::Line, 1, 70000));
    QByteArray primBytes;
    {
        QDataStream s(&primBytes, QIODevice::WriteOnly);
        s.setByteOrder(QDataStream::LittleEndian);
        for (const PathPrim& p : prims.items())
            s << p.type << p.p0 << p.p1;
    }
    ASSERT_EQ(primBytes.size(), 2 * 12);
    EXPECT_EQ(prims.contentKey().toHex(), md5sumOf(primBytes));

    EXPECT_TRUE(PooledVertList().contentKey().isEmpty());
}

TEST(PooledList, CopiesShareUntilWritten)
{
    PooledVertList a = square(10);
    PooledVertList b = a;
    EXPECT_TRUE(a.sharesItemsWith(b));
    EXPECT_EQ(a.sharedId(), b.sharedId());
    EXPECT_EQ(a.useCount(), 2);
    b.edit()[0].vx = 5;
    EXPECT_FALSE(a.sharesItemsWith(b));
    EXPECT_NE(a.sharedId(), b.sharedId());
    EXPECT_EQ(a[0].vx, 0.0f);
    EXPECT_EQ(b[0].vx, 5.0f);
    EXPECT_EQ(a.useCount(), 1);
}

// A reader's own QList of the items shares their storage but is no user of
// the list: neither the counts nor the pool see it, and a write leaves it as
// it was.
TEST(PooledList, ItemsCopiedOutAreNoUser)
{
    GeometryPool pool;
    PooledVertList a = square(10);
    PooledPrimList p = closedLines(4);
    pool.AddVertList(a, -1);
    pool.AddPrimList(p, -1);
    const QByteArray vertKey = a.contentKey();
    const QByteArray primKey = p.contentKey();
    const QList<PathVert> verts = a.items();
    const QList<PathPrim> prims = p.items();
    EXPECT_EQ(a.useCount(), 2); // a and the pool

    a.edit()[0].vx = 5;
    EXPECT_EQ(a[0].vx, 5.0f);
    EXPECT_EQ(verts[0].vx, 0.0f);
    EXPECT_EQ(a.useCount(), 1);
    EXPECT_FALSE(pool.IsShared(vertKey));
    a.edit()[1].vx = 6; // no longer shared: written in place
    EXPECT_EQ(a[1].vx, 6.0f);
    EXPECT_EQ(a.useCount(), 1);

    p.Release();
    EXPECT_FALSE(pool.contains(primKey));
    EXPECT_EQ(prims.size(), 4);
}

TEST(GeometryPool, EqualListsAreStoredOnce)
{
    GeometryPool pool;
    PooledVertList a = square(10), b = square(10), other = square(10, 1); // differs in one smooth flag
    ASSERT_FALSE(a.sharesItemsWith(b));
    EXPECT_TRUE(pool.AddVertList(a, -1));
    EXPECT_TRUE(pool.AddVertList(b, -1));
    EXPECT_TRUE(pool.AddVertList(other, -1));
    EXPECT_TRUE(a.sharesItemsWith(b));
    EXPECT_EQ(a.pool, &pool);
    EXPECT_EQ(b.pool, &pool);
    EXPECT_NE(a.contentKey(), other.contentKey());
    EXPECT_EQ(pool.entryCount(), 2);
    EXPECT_EQ(a.useCount(), 3); // a, b and the pool
    EXPECT_TRUE(pool.IsShared(a.contentKey()));
    EXPECT_TRUE(pool.IsShared(other.contentKey()));
}

TEST(GeometryPool, ReleaseDropsEntryWithItsLastUser)
{
    GeometryPool pool;
    PooledPrimList a = closedLines(4), b = closedLines(4);
    pool.AddPrimList(a, -1);
    pool.AddPrimList(b, -1);
    const QByteArray key = a.contentKey();

    a.Release();
    EXPECT_TRUE(a.isEmpty());
    EXPECT_FALSE(a.pool);
    EXPECT_TRUE(pool.contains(key)); // b still uses it
    EXPECT_TRUE(pool.IsShared(key)); // b and the pool
    b.Release();
    EXPECT_FALSE(pool.contains(key));
    EXPECT_EQ(pool.entryCount(), 0);
}

TEST(GeometryPool, ListChangedAfterPoolingLeavesOldEntry)
{
    GeometryPool pool;
    PooledPrimList a = closedLines(3);
    pool.AddPrimList(a, -1);
    const QByteArray key = a.contentKey();
    a.edit().removeLast(); // detaches from the pooled copy
    a.Release();
    EXPECT_TRUE(pool.contains(key));
    EXPECT_FALSE(pool.IsShared(key));
}

TEST(GeometryPool, NumbersForReadingAndWriting)
{
    GeometryPool pool;
    PooledVertList small = square(1), big = square(2);
    pool.AddVertList(small, 7);
    pool.AddVertList(big, -1); // pooled but not numbered

    PooledVertList byNumber = pool.VertListByNumber(7);
    EXPECT_TRUE(byNumber.sharesItemsWith(small));
    EXPECT_EQ(byNumber.pool, &pool);
    EXPECT_TRUE(pool.VertListByNumber(8).isEmpty());
    EXPECT_FALSE(pool.VertListByNumber(8).pool);

    // A later entry under the same number replaces the earlier.
    PooledVertList third = square(3);
    pool.AddVertList(third, 7);
    EXPECT_TRUE(pool.VertListByNumber(7).sharesItemsWith(third));

    EXPECT_EQ(pool.NumberOf(QByteArray("never pooled")), -1);
    EXPECT_FALSE(pool.IsShared(QByteArray("never pooled")));

    pool.prepareForSave();
    QList<QByteArray> keys{small.contentKey(), big.contentKey(), third.contentKey()};
    std::sort(keys.begin(), keys.end());
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(pool.NumberOf(keys[i]), i);

    // Entered after numbering: a number of its own, never a clash.
    PooledVertList late = square(4);
    pool.AddVertList(late, -1);
    EXPECT_EQ(pool.NumberOf(late.contentKey()), 3);

    pool.markWritten(1);
    EXPECT_TRUE(pool.isWritten(1));
    pool.prepareForSave();
    EXPECT_FALSE(pool.isWritten(1));
}

TEST(GeometryPool, ClearAndDestructionLeaveListsIntact)
{
    PooledPrimList kept = closedLines(5);
    {
        auto pool = std::make_unique<GeometryPool>();
        pool->AddPrimList(kept, 0);
        pool->clear();
        EXPECT_EQ(pool->entryCount(), 0);
        EXPECT_TRUE(pool->PrimListByNumber(0).isEmpty());
        EXPECT_EQ(kept.useCount(), 1);
        pool->AddPrimList(kept, -1);
    }
    // The pool is gone: the list keeps its items and releases safely.
    EXPECT_FALSE(kept.pool);
    EXPECT_EQ(kept.size(), 5);
    kept.Release();
    EXPECT_TRUE(kept.isEmpty());
}
