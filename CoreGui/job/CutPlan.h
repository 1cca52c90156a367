#pragma once

#include "base/ProgressReporter.h"
#include "job/CutOptimizer.h"
#include "job/DependencyGraph.h"
#include "job/ShapeLinks.h"
#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "cutsettings/SubLayer.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CutSetting;
class PathShape;
class Protocol;
class Shape;

// The paths of one job layer copy in the current block.
struct LayerGroup {
    CutSetting* setting = nullptr; // the layer copy; not owned
    QList<Shape*> paths;           // gathering order; a slot may become none while merging
    bool isLastSubLayer = false;
    // path -> the gathered path it was cloned from; a gathered path that
    // stands for itself is not filed (look up with itself as the default).
    QHash<Shape*, Shape*> gatheredOf;
    QHash<Shape*, Shape*> pathOf;     // gathered path -> the path of this group standing for it
};

// Which job layer copies belong together: those of one document layer at one
// priority. Layers that share a priority keep copies of their own, so no path
// is ever cut with another layer's settings.
struct LayerCopyKey {
    int priority = 0;
    const CutSetting* layer = nullptr; // the document layer the paths came on; only compared
    bool operator==(const LayerCopyKey&) const = default;
};
size_t qHash(const LayerCopyKey& key, size_t seed = 0);

// The scan paths of the later passes of one first-pass scan path.
struct ScanPassSet {
    ~ScanPassSet();
    PathShape* first = nullptr; // key; not owned
    CutSetting* setting = nullptr;
    QList<PathShape*> laterPasses; // owned
};

// The cut plan of one job and the working state its build stages share: the
// ordered output paths, each bound to the plan's own copy of its layer (one
// per layer and sub-layer), the list of those copies, and the
// bookkeeping that ties them to the caller's shapes. Drivers encode the job
// from output and layerCopies alone. The plan owns its paths and copies.
struct CutPlan {
    enum Option : quint32 {
        OptimizeCuts = 0x001,
        InnerToOuter = 0x002,
        ByLayerTree = 0x004, // set by the build itself from orderSettings.byLayer
        RemoveOverlaps = 0x080,
        NoReverseInterval = 0x400,
    };

    CutPlan() = default;
    ~CutPlan();
    CutPlan(const CutPlan&) = delete;
    CutPlan& operator=(const CutPlan&) = delete;

    void setOption(quint32 bits, bool on);
    bool hasOption(quint32 bit) const { return (options & bit) != 0; }

    void clear();
    void deleteTemporaries();
    void clearLayerGroups();
    // Union of the output's bounds; the empty rectangle at (0, 0) for none.
    Rect2 bounds();
    // The group a gathered or output path belongs to for job ordering
    // (a group, or a text whose letters fill together); none when loose.
    Shape* groupReference(const Shape* shape) const { return groupRefs.value(shape); }
    // The document shape a path came from, climbed to its outermost group.
    Shape* topLevelObject(Shape* path) const;
    // The copies of the same document layer as copy, by sub-layer index.
    QMap<int, CutSetting*> subLayerCopies(const CutSetting* copy) const;
    // Drops the bookkeeping of a path that is about to go.
    void forgetShape(Shape* shape);
    // The plan's paths cut down to a band (new shapes owned by the caller).
    void splitByBand(float low, float high, bool alongX, QList<Shape*>& result);

    // Opens the build's progress over 0 to progressMaximum at value.
    void openProgress(int value);
    // Ends the build as canceled and closes its progress.
    void stop();
    bool progressCanceled() const;
    void setProgress(int value, const QString& label = QString());

    // Inputs the caller copies in before the build.
    CutOrderSettings orderSettings; // the current document's optimisation settings
    Point2 workArea;                 // the device's work area size (direction order)
    float overlapDistance = 0.025f; // the current document's "Optimize_OverlapDist"
    std::optional<bool> simpleMode; // the "SimpleMode" preference; none without preferences
    Shape* documentShapes = nullptr; // first shape of the current document, for tab use
    quint32 options = 0;
    float pauseSegmentTime = 0.0f; // seconds; 0 = off
    // Where the head goes once the job is cut (the driver's finish position
    // or the start); none where it stays at the last cut.
    std::optional<Point2> finish;

    // The outcome.
    bool canceled = false;
    bool stoppedForReview = false;
    QList<Shape*> output;           // owned
    QList<CutSetting*> layerCopies; // owned
    QStringList warnings;
    Point2 position;
    Point2 lastDirection;

    // What the stages share while building.
    DependencyGraph graph;
    QHash<CutSetting*, LayerGroup*> layerGroupIndex; // owned
    QList<LayerGroup*> layerGroups;
    QHash<PathShape*, ScanPassSet*> scanPassSets; // owned
    QList<Shape*> staging;                        // owned
    QList<Shape*> ordered;                        // owned
    QHash<LayerCopyKey, QMap<int, CutSetting*>> layerCopyIndex; // by sub-layer index
    QHash<const CutSetting*, LayerCopyKey> layerCopyKeys;         // copy -> its key
    QHash<const CutSetting*, bool> sourceHasTabs;
    QSet<const CutSetting*> effectiveSources;
    ShapeLinks sourceOf; // each path -> the document shape it was made from
    ShapeLinks groupRefs; // each path in a group -> the group
    QList<Shape*> temporaries; // owned
    // Linked shapes of image copies moved with the build's transform: the
    // plan's images point at them, so they live until the plan is cleared.
    QList<Shape*> linkedCopies; // owned
    bool treeNeeded = false; // a layer copy nests: each block builds the containment tree
    // Copies made after the device adaptation (by later blocks) are adapted
    // as they are made, for the same driver.
    bool layersAdapted = false;
    Protocol* adaptDriver = nullptr;
    bool laser2OnlyOneAtOnce = false; // the device fires one of its two lasers at a time
    // Each copy's sub-layers as the first block split them, before the
    // device adaptation trimmed them, so every block splits alike.
    QHash<const CutSetting*, QList<SubLayer>> splitSubLayersOf;
    std::unique_ptr<ProgressReporter> progress; // the running build's; none between builds
    int progressMaximum = 0;                    // its range, for reopening it
};
