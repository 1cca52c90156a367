#pragma once

#include "base/MinList.h"
#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "geometry/SnapPoint.h"
#include "geometry/XForm.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <span>
#include <vector>

class ArrayShape;
class ChordFlattening;
class CutSetting;
class GroupShape;
class PathShape;
class Shape;
struct LayerRecord;
struct ShapePropertyInfo;

// The kind of a shape; the names are those of TypeName and of project files.
enum class ShapeKind : int {
    Path = 0,
    Ellipse = 1,
    Rect = 2,
    Text = 3,
    Polygon = 4,
    Star = 5,
    DualStar = 6,
    Bitmap = 7,
    BarCode = 8,
    Model = 9,
    Group = 10,
    VirtualArray = 11,
};

// Told about every copy Clone makes, once the copy is complete, so that the
// caller can re-establish links (attachments, parents) between copies.
class CloneObserver
{
public:
    virtual ~CloneObserver() = default;
    virtual void cloned(Shape* copy, const Shape* source) = 0;
};

// The base of every drawing object. A shape caches derived data (closed state,
// outline, bounds, inverse transform) and rebuilds it lazily: a change only
// marks caches stale (invalidate) and tells the shapes that depend on it; each
// reader checks the bits and rebuilds what it needs.
//
// Bounds are in world coordinates (the own transform composed with the
// parents'); outline geometry and tab points are in local coordinates.
class Shape : public MinNode
{
public:
    // cacheFlags: a set bit means stale, except the two cached results.
    enum CacheBit : quint8 {
        ClosedValue = 0x01,
        ClosedStale = 0x02,
        LoopValue = 0x04,
        LoopStale = 0x08,
        OutlineStale = 0x10,
        BoundsStale = 0x20,
        ControlBoundsStale = 0x40,
        InverseStale = 0x80,
        FullInvalidation = 0xEA,  // closed caches, both bounds, inverse
        OwnerInvalidation = 0x1A, // closed caches and the outline
        NewShapeCache = 0xFA,     // everything stale but the cached values
    };
    enum StateBit : quint8 {
        Selected = 0x01,
        Locked = 0x02,
        Attached = 0x04,      // is the text path or crop outline of attachedOwner
        HasAttachment = 0x08, // a text or image that uses another shape
        TabsAManual = 0x10,
        TabsStale = 0x20,
        TabsBActive = 0x40,
        TabsBManual = 0x80,
        NewShapeState = 0xB0,
    };
    enum CountBit : quint8 {
        ArrayHelperSource = 0x01, // an array source only as another source's attachment
        OutputCopy = 0x02,        // a temporary copy made for output
    };

    Shape();
    ~Shape() override;

    // Shapes are copied only through Clone (CopyBase for the base state).
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    // Live shapes, for the leak check when a project closes.
    static int liveCount() { return liveShapes; }

    virtual ShapeKind GetType() const = 0;
    // The outline as a path in local coordinates, owned by the shape (a path
    // returns itself); none for groups and arrays.
    virtual PathShape* GetPath() = 0;
    virtual bool IsClosed() = 0;
    // A deep copy, without parent, links or selection; the observer hears of it last.
    virtual Shape* Clone(CloneObserver* observer = nullptr) const = 0;
    // Recomputes bounds and controlBounds (a class may do only the stale one);
    // the caller clears both stale bits.
    virtual void Update() = 0;
    // Grows acc by the outline under world * extra; the first contribution
    // replaces acc and sets started. Only shapes on frame layers (or with
    // ignoreFrameFlag) that are output (or with ignoreOutputFlag) count.
    virtual void AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                                 bool ignoreFrameFlag) = 0;
    // Both forward to the outline path placed at this shape's world transform.
    virtual bool IntersectsRect(const Rect2& rect, bool includeHidden);
    virtual bool HitTest(const Point2& pt, float tolerance, Shape** hit, bool includeHidden);
    virtual void FindSnap(const Point2& pt, float radius, QList<SnapPoint>& snaps, int options) = 0;
    virtual bool IsLayerHidden() const;
    virtual bool IsLayerOutput() const;
    virtual void OnChanged() {}
    virtual void SetTransform(const XForm& xf);
    // Moves the transform by the offset (in the parent's frame). A move changes
    // no outline, closed state or tab point (all local): the world rectangles
    // are moved with it, not rebuilt (worldMoved).
    virtual void Translate(const Point2& offset);
    // Translates so that the own offset is exactly `at` (a shape that a move
    // leaves where it is, a text on a path, stays).
    void TranslateTo(const Point2& at);
    // The shape's world placement moved by the vector: the cached world
    // rectangles move with it and the change is told as a change is. Groups
    // move their children's; a kind whose caches a move does not only shift
    // invalidates instead.
    virtual void worldMoved(const Point2& by);
    // The cached world rectangles shifted by the vector, nothing else.
    void shiftWorldRects(const Point2& by);
    // Shifted by each vector in order, each added on its own as a move of
    // its own would add it (the rectangles come out bit for bit the same).
    void shiftWorldRects(std::span<const Point2> moves);
    // Brings what a move changes of this shape (world rectangles, tab state,
    // an outline's placement) up to date with the moves that the groups
    // above kept (GroupMoves); every reader and writer of them calls it.
    void settleGroupMoves();
    // Before the shape's layer, array-source or attachment links change: the
    // groups above settle, and learn their shapes again before they next keep
    // a move.
    void linksChanging();
    // Tab points of this shape (and of its whole layer) need rebuilding.
    virtual void MarkDirty();
    virtual void ClearDirty();
    virtual bool IsVector() const { return true; }
    virtual bool IsFillable() { return false; }
    // Re-evaluates the shapes that depend on this one; overrides end with this body.
    virtual void NotifyDependents();

    // Change protocol.
    void invalidate();      // full invalidation
    void invalidateOwner(); // owner invalidation: closed caches and outline
    // After the same points were put in another order (another start, the
    // other way round): as invalidate, but the bounds and the inverse stand.
    void invalidateOrder();

    XForm GetWorldTransform() const;
    const XForm& InverseTransform();
    void UpdateInverseTransform();
    const Rect2& Bounds();
    const Rect2& ControlBounds();
    // Brings both rectangles up to date (Update when either is stale).
    void updateBounds();

    // Copies the base state every Clone shares; see Shape.cpp for what stays.
    void CopyBase(const Shape& other);

    ::LayerRecord* LayerRecord() const;
    int CutPriority() const;
    int PrimitiveCount();
    // The point at t (0..1) on primitive n of the outline, in this shape's
    // world frame; false for a missing outline, primitive or parameter.
    bool PointOnPrimitive(int n, float t, Point2& out);
    QString TypeName() const;
    static QString TypeName(ShapeKind kind);
    bool IsBasicKind() const;
    // Adds delta to the use counts of the layer's cut setting and palette
    // record; a group counts its leaves instead of itself.
    void AddCutRef(int delta);

    // The active tab set (B when its bit is set, else A) and its manual bit.
    QList<Point2>& activeTabs() { return (stateFlags & TabsBActive) ? tabsB : tabsA; }
    void setActiveTabsManual(bool manual);
    // Replaces the active set; its manual bit takes the argument.
    void SetTabs(const QList<Point2>& points, bool manual);

    // Property rows of the shape-properties dock. The base rows are 0 cut-order
    // priority, 1 power scale (percent), 2 locked; classes append theirs.
    virtual int PropertyCount() const { return 3; }
    virtual bool PropertyInfo(int row, ShapePropertyInfo& info) const;
    virtual bool GetPropertyFloat(int row, float& value) const;
    virtual bool GetPropertyInt(int row, int& value) const;
    virtual bool SetPropertyFloat(int row, float value);
    virtual bool SetPropertyInt(int row, int value);
    // Whether every listed shape (groups walked into for the base rows) holds
    // the value of the given kind in the row.
    static bool ListSharesProperty(int row, int kind, const QVariant& value, const QList<Shape*>& shapes);
    // The marking that ends every accepted property change.
    void invalidateProperty();

    // Tabs: two point sets in local coordinates (see ShapeTabs.cpp).
    QList<Point2> CurrentTabs(bool useSetA, bool keepWhenDisabled);
    void AddTab(const Point2& point, bool markManual);
    void RemoveTab(const Point2& point, bool markManual);
    void ClearTabs();
    void SetTabType(bool automatic);
    void SelectTabSet(bool useSetB, bool copy);
    void GenerateAutoTabs();
    void ResnapManualTabs(bool exact, float maxDistance);
    bool SnapToOutline(Point2& point, float maxDistance);

    // Queries and conversion to output paths (see ShapeQueries.cpp).
    // Even-odd containment in world coordinates; a point on the outline is inside.
    bool ContainsPoint(const Point2& point, bool* onBoundary = nullptr);
    // A line-only copy of the outline in world * extra coordinates, owned by the caller;
    // curves flattened to the tolerance, or by `chords` when given (a controller's bound).
    PathShape* ToFlattenedPath(float tolerance, const XForm& extra, const ChordFlattening* chords = nullptr);
    PathShape* ToFlattenedOutline(float tolerance);
    // Appends one flattened copy per connected subpath (groups recurse).
    void CollectPaths(QList<PathShape*>& out, float tolerance, const XForm& extra);
    std::vector<PathShape*> CollectPathsToVector(float tolerance);

    CutSetting* cutSetting = nullptr; // the layer; not owned
    qint32 loadSerial = -1;
    // While an import runs: 1 + the index of the shape's colour entry in the
    // importer's colour map; 0 outside an import. Clones keep it, so copies
    // made during the import land on their source's layer.
    qint64 importColorSlot = 0;
    qint32 cutOrder = 0;
    float powerScale = 1.0f;
    quint8 cacheFlags = NewShapeCache;
    quint8 stateFlags = NewShapeState;
    quint8 countFlags = 0;
    QList<Point2> tabsA;
    QList<Point2> tabsB;
    Rect2 bounds;
    Rect2 controlBounds;
    XForm transform;
    XForm inverseTransform;
    GroupShape* parent = nullptr; // the group that contains the shape
    // On a temporary output copy: the parent group of the shape it came from.
    GroupShape* sourceGroup = nullptr;
    Shape* attachedOwner = nullptr; // the text or image this shape is attached to
    ArrayShape* arrayUser = nullptr; // the virtual array that uses this shape as a source
    // The text path of a text or the crop outline of an image (kinds that have
    // one override both); none for every other kind.
    virtual Shape* AttachedShape() const { return nullptr; }
    virtual void SetAttachedShape(Shape*) {}
    // Moves the counters of variable texts and barcodes on by n (copies in
    // arrays and duplicates); nothing for kinds without one.
    virtual void AdvanceSerials(int) {}

protected:
    // The child list of a group, for the walks of the base (use counts,
    // primitive counts); none for every other kind.
    virtual const MinList* childShapes() const { return nullptr; }

protected:
    // What every Translate ends with: the inverse made stale and the world
    // caches moved by the offset as the parents place it.
    void translated(const Point2& offset);

private:
    // The caches in stale made stale, and the change told to the shape's dependents.
    void markChanged(quint8 stale);

    static inline int liveShapes = 0;
};
