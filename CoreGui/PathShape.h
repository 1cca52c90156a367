#pragma once

#include "PooledList.h"
#include "Shape.h"

#include <QPainterPath>

struct CubicBezier;
class GeometryPool;

// The general drawing object: lines and cubic Beziers (primitives) joining
// vertices by index. Primitive i continues primitive i-1 when it starts at the
// vertex index where that one ends; a maximal run of such primitives is a
// chain, closed when it ends at its first vertex. Both lists are implicitly
// shared (clones and undo snapshots copy no geometry) and may be pooled in the
// document so that equal lists are stored once.
//
// Operations that only edit the lists mark at most the bounds stale; callers
// that change geometry end with a full invalidation.
class PathShape : public Shape
{
public:
    // outputFlags, written by the raster scanner, the containment tree and the job builder.
    enum OutputFlag : quint8 {
        ScanOutput = 0x01,   // holds the scan lines of a raster fill
        OffsetOutput = 0x02, // holds offset-fill rings
        DepthParity = 0x04,  // odd nesting depth
        ReverseSide = 0x08,  // kerf and lead side reversed
    };

    PathShape() = default;
    ~PathShape() override;

    ShapeKind GetType() const override { return ShapeKind::Path; }
    PathShape* GetPath() override { return this; }
    // Index-closed: every chain ends at its own first vertex. Cached.
    bool IsClosed() override;
    // Shares both lists (and their pool links) with the clone.
    Shape* Clone(CloneObserver* observer = nullptr) const override;
    void Update() override;
    void AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                         bool ignoreFrameFlag) override;
    // The same with an explicit layer; generated paths pass their owner's.
    void AddOutputBoundsWith(const CutSetting* layer, const XForm& extra, Rect2& acc, bool& started,
                             bool ignoreOutputFlag, bool ignoreFrameFlag);
    bool IntersectsRect(const Rect2& rect, bool includeHidden) override;
    bool HitTest(const Point2& pt, float tolerance, Shape** hit, bool includeHidden) override;
    void FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options) override;
    bool IsFillable() override { return IsClosed(); }

    // Closed by value: chains may meet at separate but equal vertex records;
    // the last chain's closure is tested by position only. Cached.
    bool IsClosedLoop();
    // The curve of Bezier primitive n in local coordinates; false for a line.
    bool GetBezier(int n, CubicBezier& out) const;
    bool IsAllLines() const;
    QPainterPath ToPainterPath() const;
    // Empties both lists and frees their storage; the pool links stay.
    void ClearGeometry();
    // Links both lists to the pools and enters them there, so that equal lists
    // are stored once. The document calls this while geometry sharing is on.
    void registerGeometry(GeometryPool& primPool, GeometryPool& vertPool);

    // Queries (world coordinates unless a transform is given).
    bool HasMultipleSubpaths() const;
    // Half the shoelace sum; positive counter-clockwise with y up. An open
    // path is closed by the segment from its end back to its start.
    float SignedArea();
    float SignedArea(const XForm& xf);
    double PathLength() const;
    double PathLength(const XForm& xf) const;
    // Four or more Bezier arcs, or many short lines, around the bounds' centre.
    bool IsCircle();
    // Whether any primitive crosses one of the other's, as straight segments
    // between vertex positions in local coordinates, away from their ends.
    bool CrossesPath(PathShape& other);
    // Whether the path is a convex polygon of lines (collinear corners ignored).
    bool CornerTest() const;
    // Whether Bezier primitive index is a circular arc (world coordinates); the
    // run of neighbouring Beziers on the same circle gives first and count.
    bool FindArcRun(int index, int& first, int& count, Point2& centre, float& radius) const;

    PooledPrimList prims;
    PooledVertList verts;
    qint32 StartV = -1;    // vertex where cutting starts, -1 for none
    qint32 Direction = 0;  // not 0: cut backwards from StartV
    quint8 outputFlags = 0;
    float scanAngle = 0.0f; // degrees, on scan output
    qint32 treeIndex = -1;  // position in the list last given to the containment tree
    bool tabPieceMark = false;

private:
    Point2 position(int vertex) const { return verts.at(vertex).pos(); }
    // The curve of primitive n (a Bezier) mapped by m.
    CubicBezier mappedBezier(int n, const XForm& m) const;
};
