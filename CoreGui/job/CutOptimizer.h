#pragma once

#include "geometry/Point2.h"

#include <QList>

#include <functional>
#include <optional>
#include <vector>

class DependencyGraph;
class PathTree;
class ProgressReporter;
class Shape;
class UIPrefs;

// The project's cut-order choices as the optimiser reads them ("Optimize_"
// keys of the document's optimisation settings). byGroup, byLayer and
// byPriority are positions 0 to 2 in the user's order; negative is off.
struct CutOrderSettings {
    int byLayer = -1;
    int byGroup = -1;
    int byPriority = -1;
    int whichDirection = 0; // 0 from top, 1 from bottom, 2 from left, 3 from right
    bool innerToOuter = false;
    bool byDirection = false;
    bool reduceTravel = false;
    bool hideBacklash = false;
    bool reduceDirChanges = false;
    bool chooseCorners = false;
    bool allowReverse = false;
    bool optimalEntryPoint = false;

    static CutOrderSettings fromPrefs(const UIPrefs& prefs);
    // The ordering keys of the group pass, in the user's order.
    QList<int> groupKeys() const;
    int groupFlags() const;
    int finalFlags() const;
    // The unit vector of whichDirection; (1, 0) unless byDirection is on.
    Point2 preferredDirection() const;
};

// Decides the order in which the output paths of a job are cut. Each pass
// gives every item an order value (Shape::orderValue) and stable-sorts the
// items by it. Keys 0 to 2 (group, layer, priority) split the job into
// blocks; key 3 tours the paths by a score of travel, backlash, entry point,
// direction changes and preferred direction while honouring the dependency
// graph, rotating closed paths to their chosen start and reversing paths cut
// the other way. The optimiser owns nothing it orders.
class CutOptimizer
{
public:
    enum Key : int { ByGroup = 0, ByLayer = 1, ByPriority = 2, ByScore = 3 };
    enum Flag : int {
        InnerFirst = 0x001,
        ByDirection = 0x004,
        ReduceTravel = 0x008,
        HideBacklash = 0x010,
        ReduceDirChanges = 0x020,
        OptimalEntryPoint = 0x040,
        ChooseCorners = 0x080,
        AllowReverse = 0x100,
        // What the "Hide Backlash" choice turns on in the final pass.
        BacklashSet = 0x1D8,
    };

    void addOrderKey(int key);
    // Travel in Y costs 1.5 times travel in X on gantries, the same on galvos.
    void setGalvo(bool isGalvo);
    // Orders the items; then read items, position and lastDirection.
    void run();
    bool wasCanceled() const { return canceled; }
    // The order value the last run gave items[i], in the order it left them.
    int orderValueAt(qsizetype i) const { return values[size_t(i)]; }
    // The same for an item, found by a search of items (0 for one it never
    // saw): for a single question, not for every item.
    int orderValue(const Shape* item) const;

    QList<Shape*> items; // not owned
    QList<int> keys;
    DependencyGraph* graph = nullptr; // the ready set computed by the caller
    int flags = 0;
    Point2 preferredDirection{1.0f, 0.0f};
    float band = 25.0f; // mm, the snapping step of the direction term
    float weightX = 1.0f;
    float weightY = 1.5f;
    Point2 position;      // in: the head before the job; out: where it ends
    // Where the head goes after the last item, where the job returns there:
    // the improved tour counts that way out.
    std::optional<Point2> finish;
    // The shapes of the whole job where items are one block of it (0: items
    // are the job): the improver's kicks are a count for the job (KickBudget).
    qsizetype jobSize = 0;
    Point2 lastDirection; // unit direction of the last cut; zero when unknown
    PathTree* tree = nullptr;
    ProgressReporter* progress = nullptr; // not owned
    int progressBase = 0;
    int progressRange = 0;
    // The machine: work area size and axis mirroring place the target point
    // of the direction order.
    Point2 workArea;
    bool mirrorX = false;
    bool mirrorY = false;
    // The outermost group (or the shape itself) a path came from, for the
    // group key; none for a path without a source.
    // hook-given: an option of the caller
    std::function<Shape*(Shape* path)> topLevelOf;
    // The scored tour is shortened by local search where travel is all the
    // score weighs (CutOrderImprover); off, it stands as scored.
    bool improveTour = true;

    // Computed by run.
    Point2 mirroredDirection;
    Point2 target;

    // Scoring terms (public for tests).
    float weightedDistance(const Point2& a, const Point2& b) const;
    float directionTerm(const Point2& p) const;
    float dirChangeCost(const Point2& start, const Point2& neighbour) const;

private:
    friend class ScoreTour;
    void sortByOrderValue();
    void orderGroup(qsizetype first, qsizetype end);
    void orderByLayer(qsizetype first, qsizetype end);
    void orderByPriority(qsizetype first, qsizetype end);
    void optimizeByScore(qsizetype first, qsizetype end);
    bool progressCanceled();

    bool canceled = false;
    // Of items, place by place: a pass reads and writes the value of every
    // item, and a hash look-up for each missed the cache on a large drawing.
    std::vector<int> values;
};
