#pragma once

#include "job/CutOptimizer.h"
#include "job/DependencyGraph.h"
#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "cutsettings/SubLayer.h"
#include "geometry/XForm.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class BitmapShape;
class CutSetting;
class GroupShape;
class RasterScanner;
class PathShape;
class PathTree;
class Protocol;
class QProgressDialog;
class QWidget;
class Shape;

// The paths of one job layer copy in the current block.
struct LayerGroup {
    CutSetting* setting = nullptr; // the layer copy; not owned
    QList<Shape*> paths;           // gathering order; a slot may become none while merging
    bool isLastSubLayer = false;
    QHash<Shape*, Shape*> gatheredOf; // path -> the gathered path it was cloned from (or itself)
    QHash<Shape*, Shape*> pathOf;     // gathered path -> the path of this group standing for it
};

// The scan paths of the later passes of one first-pass scan path.
struct ScanPassSet {
    ~ScanPassSet();
    PathShape* first = nullptr; // key; not owned
    CutSetting* setting = nullptr;
    QList<PathShape*> laterPasses; // owned
};

// Turns the shapes chosen for output into the cut plan of one job: the
// ordered output paths, each bound to the builder's own copy of its layer
// (one per layer priority and sub-layer), and the list of those copies.
// Drivers encode the job from this plan alone. The caller's shapes are never
// changed but for refreshed tab caches.
//
// Use: construct, setOption, set the caller inputs below, build once, test
// canceled, read output / layerCopies / bounds / position / lastDirection,
// destroy (or clear and build again). GUI thread only.
class CutBuilder
{
public:
    enum Option : quint32 {
        OptimizeCuts = 0x001,
        InnerToOuter = 0x002,
        ByLayerTree = 0x004, // set by build itself from orderSettings.byLayer
        RemoveOverlaps = 0x080,
        NoReverseInterval = 0x400,
    };

    CutBuilder();
    ~CutBuilder();
    CutBuilder(const CutBuilder&) = delete;
    CutBuilder& operator=(const CutBuilder&) = delete;

    void setOption(quint32 bits, bool on);
    bool hasOption(quint32 bit) const { return (options & bit) != 0; }

    // Builds the plan from the shapes (transform applied to each), starting at
    // start, for the driver (none: a gantry without a device record). The
    // outcome is reported through canceled only.
    void build(QList<Shape*> shapes, const Point2& start, Protocol* driver, const XForm& transform);
    void clear();
    void deleteTemporaries();
    // Union of the output's bounds; the empty rectangle at (0, 0) for none.
    Rect2 bounds();

    // The group a gathered or output path belongs to for job ordering
    // (a group, or a text whose letters fill together); none when loose.
    Shape* groupReference(const Shape* shape) const { return groupRefs.value(shape); }

    // Stages, public for the stages built on top and for tests.
    void addShape(Shape* shape, const XForm& transform);
    void addFlattenedPath(Shape* path, Shape* source);
    void splitSubLayers(PathTree& tree);
    void trimImageSubLayers(Protocol* driver);
    void adaptLayersToDevice(Protocol* driver);
    void groupFills(PathTree& tree, QSet<GroupShape*>& floodGroups);
    void buildBlockGraph();
    void addContainmentEdges(PathTree& tree, int base);
    void normalizeScanPasses();
    // Replaces the block's fill, offset-fill and image items by their scan
    // paths and rings (CutBuilderRasterize.cpp).
    void rasterize(Protocol* driver, const QSet<GroupShape*>& floodGroups, PathTree& tree, int base);
    // One scan of the image layer's bitmaps merged, which takes over the first
    // bitmap's graph node; none, with the build stopped and the user told,
    // when they cannot be scanned (CutBuilderImages.cpp).
    PathShape* scanMergedImages(const QList<BitmapShape*>& images, CutSetting* setting, float overscan, int base,
                                int total, int step, int& counter, QSet<Shape*>& done, Protocol* driver);
    void addRepeatPass(PathShape* key, CutSetting* setting, PathShape* path);
    // The per-path finishing of the ordered plan (CutBuilderFinish.cpp).
    void finishPaths(Protocol* driver, int blockCount);
    void renumberPriorities();
    void clearLayerGroups();
    // Pre-flight questions; false abandons the build.
    bool checkDuplicates();
    bool checkLayers(Protocol* driver, QProgressDialog* dialog);
    // The plan's paths cut down to a band (new shapes owned by the caller).
    void splitByBand(float low, float high, bool alongX, QList<Shape*>& result);
    // The 3-D slices of an image item on a slice-mode layer (CutBuilderSlices.cpp):
    // the item's slot takes the first slice item, further slice and clean-up
    // items are inserted behind it and ordered after it. Returns the items
    // placed, which the rasterising stage must not scan again; the item itself
    // stays with the caller. A cancel sets canceled and cancels buildDialog.
    QList<Shape*> sliceImage(LayerGroup& group, qsizetype slot, BitmapShape* item, QProgressDialog* buildDialog);

    // Inputs the caller copies in before build.
    CutOrderSettings orderSettings; // the current document's optimisation settings
    Point2 workArea;                 // the device's work area size (direction order)
    float overlapDistance = 0.025f; // the current document's "Optimize_OverlapDist"
    std::optional<bool> simpleMode; // the "SimpleMode" preference; none without preferences
    Shape* documentShapes = nullptr; // first shape of the current document, for tab use
    QWidget* progressParent = nullptr; // the main window

    quint32 options = 0;
    bool canceled = false;
    bool stoppedForReview = false;
    float pauseSegmentTime = 0.0f; // seconds; 0 = off
    DependencyGraph graph;
    QHash<CutSetting*, LayerGroup*> layerGroupIndex; // owned
    QList<LayerGroup*> layerGroups;
    QHash<PathShape*, ScanPassSet*> scanPassSets; // owned
    QList<Shape*> staging;                        // owned
    QList<Shape*> ordered;                        // owned
    QList<Shape*> output;                         // owned
    QList<CutSetting*> layerCopies;               // owned
    QHash<int, QMap<int, CutSetting*>> layerCopyIndex;
    QHash<const CutSetting*, bool> sourceHasTabs;
    QSet<const CutSetting*> effectiveSources;
    QHash<const Shape*, Shape*> sourceOf;
    QStringList warnings;
    QList<Shape*> temporaries; // owned
    // Linked shapes of image copies moved with the build's transform: the
    // plan's images point at them, so they live until the plan is cleared.
    QList<Shape*> linkedCopies; // owned
    Point2 position;
    Point2 lastDirection;

private:
    void stop();
    bool progressCanceled() const;
    void setProgress(int value, const QString& label = QString());
    void computeLayerFlags(Protocol* driver);
    CutSetting* copyForSubLayer(CutSetting* copy, int j);
    const QList<SubLayer>& splittingSubLayers(const CutSetting* copy) const;
    void adaptCopy(CutSetting* copy, Protocol* driver);
    void computeTabUse();
    LayerGroup* groupFor(CutSetting* copy, bool isLast);
    QList<qsizetype> groupPass(Protocol* driver, const Point2& start);
    void finalPass(Protocol* driver, PathTree& tree, int base);
    Shape* topLevelObject(Shape* path) const;
    void forgetShape(Shape* shape);
    void showCulprits(QList<Shape*> culprits, const QString& undoName);
    // Rasterising (CutBuilderRasterize.cpp).
    struct ScanItem;
    ScanItem scanSettingsFor(Shape* item, LayerGroup* group, Protocol* driver, RasterScanner& scanner);
    // Items inserted behind the slot go into done: they are not scanned again.
    void scanFloodGroup(GroupShape* item, LayerGroup* group, qsizetype slot, Protocol* driver,
                        RasterScanner& scanner, PathTree& tree, QSet<Shape*>& done);
    void scanItem(Shape* item, LayerGroup* group, qsizetype slot, Protocol* driver, RasterScanner& scanner,
                  QSet<Shape*>& done);
    void offsetFillItem(Shape* item, LayerGroup* group, qsizetype slot, Protocol* driver);
    void adoptShape(const Shape* from, Shape* to);
    void placeCrossHatch(PathShape* cross, PathShape* passPath, LayerGroup* group, qsizetype slot, bool append,
                         QSet<Shape*>& done);
    void reportScanFailure(const Shape* item, const CutSetting* layer, bool outOfMemory);
    // Image merging (CutBuilderImages.cpp).
    static bool mergesImages(const CutSetting* layer);
    void mergeImages(LayerGroup* group, Protocol* driver, int base, int total, int step, int& counter,
                     QSet<Shape*>& done, QSet<Shape*>& consumed);
    // The lead-in and lead-out length of the layer's scan lines (mm); none
    // when the driver does not use the layer's overscan setting.
    static std::optional<float> overscanFor(const SubLayer& params, Protocol* driver);
    // The scan line offsets of the layer: reverse-interval compensation of
    // the device at the layer's speed and the dot correction.
    struct LineOffsets {
        float lineShift = 0.0f;
        float startAdjust = 0.0f;
        float dotCorrection = 0.0f;
    };
    LineOffsets lineOffsetsFor(const SubLayer& params, Protocol* driver) const;
    // Finishing (CutBuilderFinish.cpp).
    void applyKerf(PathShape* path, const SubLayer& params);
    void removeOverlaps();
    bool applyTabsAndDots(Protocol* driver);
    bool applyCylinderCorrection(Protocol* driver, int blockCount);
    void repeatGalvoLayers();
    void subdividePauses();

    bool treeNeeded = false;
    bool layersAdapted = false;
    bool laser2OnlyOneAtOnce = false;
    Protocol* adaptDriver = nullptr;
    // Each copy's sub-layers as the first block split them, before the
    // device adaptation trimmed them, so every block splits alike.
    QHash<const CutSetting*, QList<SubLayer>> splitSubLayersOf;
    QHash<const Shape*, Shape*> groupRefs;
    std::unique_ptr<QProgressDialog> progress;
};

// The part of n = round(|totalAngle| / 360) made of the primes 2, 3, 5 and 7
// (1 for n = 0): how many full turns a multi-pass scan repeats.
int fullTurnFactor(float totalAngle);
// The 16-bit grey level of 3-D slice i of n (integer steps from white down,
// or from black up for a negative image).
int imageSliceLevel(int slice, int sliceCount, bool negative);
