#pragma once

#include "cutsettings/SubLayer.h"
#include "shapes/path/PathGeometry.h"
#include "shapes/PooledList.h"
#include "shapes/Shape.h"

#include <QPainterPath>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct CubicBezier;
class GeometryPool;
class PolygonBands;
namespace pathops {
class PathCutter;
}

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
    // A caller's copy of a path of lines for its snaps: its vertices mapped by
    // its world transform (vertex i at world[i]) and its primitives, read
    // where the path's own lists would be.
    struct MappedLines {
        std::span<const Point2> world;
        std::span<const PathPrim> prims;
    };
    // FindSnap with the path's lines read from the copy (the same snaps while
    // the copy is of the path as it is); none: from the path.
    void FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options, const MappedLines* mapped);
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
    // Drawing by pen (stroke fonts): a segment continues the path when its
    // start is the last vertex; nothing is added for a zero-length one. An arc
    // runs from start to end angle (radians) about centre, turning clockwise
    // or counter-clockwise the short or long way as needed, as Beziers whose
    // ends are exactly from and to. A bulge arc is the arc over the chord whose
    // height is |sagitta|, clockwise for a negative sagitta; 0 draws a line.
    void addLine(const Point2& from, const Point2& to);
    void addArc(const Point2& from, const Point2& to, const Point2& centre, float radius, float startAngle,
                float endAngle, bool clockwise);
    void addBulgeArc(const Point2& from, const Point2& to, float sagitta);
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

    // Editing operations (PathShapeRestructure.cpp, PathShapeSimplify.cpp,
    // PathShapeJoin.cpp, PathShapeSplit.cpp; MatchesPath in PathShapeQueries.cpp,
    // the output preparation in PathShapeOutputPrep.cpp): the pathops:: functions
    // of the same names on this path's lists. None invalidates unless its comment says so.
    PathGeometry geometry() const;
    void AppendPath(const PathShape& other);
    // New paths, one per chain, with this path's layer, order, power and transform.
    void SplitSubpaths(QList<Shape*>& out) const;
    // Empty unless the path has several subpaths.
    std::vector<std::unique_ptr<PathShape>> SubpathVector() const;
    // Both keep the bounds: they put the same points in another order (a
    // curve cut backwards, whose bounds may differ in the last bit, is the
    // exception).
    void Reverse();
    void RotatePrims(int k, QList<int>* companion = nullptr);
    void CompactVertices(QList<int>* companion = nullptr);
    // Mode 1 keeps a pure translation in the transform. Invalidates.
    void BakeTransform(int mode);
    // Invalidates when a lead was asked for.
    void AddLeads(bool leadIn, bool leadOut, float length, float angle, LeadStyle style);
    void InsertVertex(const PathVert& v, int k);
    // Both invalidate.
    bool RemoveVertex(int a, int& incoming, int& outgoing, PathVert& removed, QList<PathPrim>& saved);
    void RestoreVertex(int a, int incoming, int outgoing, const PathVert& removed, const QList<PathPrim>& saved,
                       int startV);
    void AddLine(const Point2& from, const Point2& to);
    void AddBezier(const Point2& from, const Point2& c0, const Point2& c1, const Point2& to);
    void AddArc(const Point2& from, const Point2& to, const Point2& centre, float radius, float startAngle,
                float endAngle, bool clockwise);
    void AddArcByHeight(const Point2& from, const Point2& to, float h);
    bool ReduceLineSegments(float minLength, QList<int>* companion = nullptr);
    // Both invalidate when they changed anything.
    bool LineFit(float tol);
    bool Simplify(float tol);
    bool CloseOpenEnds(float distance, bool forceMerge);
    // A new path owned by the caller, or none.
    PathShape* JoinOpenPaths(PathShape* other, float tol, float closeDistance);
    PathShape* BuildJoined(PathShape& other, int prim, bool atEnd, int otherPrim, bool otherAtEnd, float closeDistance);
    bool MatchesPath(PathShape& other, float tol);
    // Results are none, this path itself, or new paths owned by the caller.
    bool SplitByShape(const pathops::PathCutter& cutter, PathShape** inside, PathShape** outside);
    // The same with any shape that has an outline as the cutter (false, both
    // results none, for one without: a group or an array).
    bool SplitByShape(Shape& cutter, PathShape** inside, PathShape** outside);
    int NearestPrimStart(const Point2& p) const;
    void SplitLongPrims(float maxLength);
    // Stores g's lists and StartV: rebuilt lists replace the old ones (which
    // are released to their pool), edited lists keep their pool links. Marks
    // the bounds stale.
    void setGeometry(PathGeometry g, bool rebuilt);
    // Runs op on this path's geometry and stores the result. An edit works on
    // the lists in place (one detach at most), so that appending segment by
    // segment stays linear; a rebuild works on a copy, since the old lists are
    // released to their pool by content.
    template <typename Op>
    void editGeometry(bool rebuilt, Op op)
    {
        if (rebuilt) {
            PathGeometry g = geometry();
            op(g);
            setGeometry(std::move(g), true);
            return;
        }
        PathGeometry g{std::move(verts.edit()), std::move(prims.edit()), StartV};
        op(g);
        setGeometry(std::move(g), false);
    }
    // Containment and structure (see PathShapeContainment.cpp). World coordinates.
    // Whether the other path lies wholly inside this one.
    bool ContainsShape(PathShape& other);
    // The same for line-only paths in a common frame, transforms ignored;
    // quick tests vertices only. bands (optional) are this path's, built by
    // a caller that tests many paths against it.
    bool ContainsPolygon(PathShape& other, bool quick, const PolygonBands* bands = nullptr);
    // ContainsPolygon for a caller that has seen this path's bounds contain
    // the other's: neither shape is read for its bounds again. otherEnds
    // (optional) keeps the other's PrimitiveEndBounds for a caller that tests
    // it against many paths: found on the first test that needs it.
    bool ContainsPolygonInBounds(const PathShape& other, bool quick, const PolygonBands* bands = nullptr,
                                 std::optional<Rect2>* otherEnds = nullptr) const;
    // The box of the primitives' end points (local coordinates), empty at
    // the origin without primitives.
    Rect2 PrimitiveEndBounds() const;
    // Fast acceptance for convex containers: true only when this path is
    // convex and every point of the other lies on its inner side.
    bool ContainsConvex(PathShape& other, bool checkBounds);
    // Whether the region just beside the middle of primitive i is inside.
    bool InsideAbove(int i);
    bool InsideBelow(int i);
    bool InsideRight(int i);
    bool InsideLeft(int i);
    // The world corners of a path that is exactly a rectangle of four lines.
    std::optional<std::array<Point2, 4>> AsRectangle();
    bool SortPrimitivesIntoChains();
    bool FindChainBreak(int& index, int& previous) const;
    int VertexUseCount(int vertex) const;
    bool IsOpenEnd(int vertex, int& prim) const;

    // Tab gaps and dashes of flattened output paths (see PathShapeTabGaps.cpp).
    QList<float> TabCutLengths(float width);
    QList<PathShape*> SplitAtTabs(float width, float powerPercent, float pulse);
    PathShape* WithTabGaps(float width, float powerPercent, float pulse);
    PathShape* WithTabGapsDashed(float width, float powerPercent, float pulse, float on, float off, float firstOn);
    PathShape* Dashed(float on, float off, float firstOn);
    bool LengthAtLeast(float length) const;

    PooledPrimList prims;
    PooledVertList verts;
    qint32 StartV = -1;    // vertex where cutting starts, -1 for none
    qint32 Direction = 0;  // not 0: cut backwards from StartV
    quint8 outputFlags = 0;
    float scanAngle = 0.0f; // degrees, on scan output
    qint32 treeIndex = -1;  // position in the list last given to the containment tree
    bool tabPieceMark = false;

private:
    // Puts the bounds' stale bits back as they were before an edit that moved no point.
    void keepBounds(quint8 staleBefore);
    Point2 position(int vertex) const { return verts.at(vertex).pos(); }
    // The curve of primitive n (a Bezier) mapped by m.
    CubicBezier mappedBezier(int n, const XForm& m) const;
};
