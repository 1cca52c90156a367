// The scored tour of the cut order optimiser (key 3): paths near the head
// are taken from a spatial index in clumps and scored by travel, backlash,
// entry point, direction changes and preferred direction, each only once
// the dependency graph has released it.
#include "job/CutOptimizer.h"
#include "base/ProgressReporter.h"
#include "base/RoundMarks.h"

#include "cutsettings/CutSetting.h"
#include "job/CutOrderImprover.h"
#include "job/DependencyGraph.h"
#include "job/KickBudget.h"
#include "shapes/path/PathPrefetch.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"
#include "shapes/SpatialQuery.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <limits>
#include <optional>
#include <functional>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr float clumpStep = 15.0f;        // mm
constexpr float backlashPenalty = 1500.0f;
constexpr float straightStartPenalty = 500.0f;
constexpr float turningStartPenalty = 250.0f;
constexpr float alignedStartPenalty = 50.0f;
constexpr float backlashSignDistance = 2.0f; // mm on both axes
constexpr qint64 progressIntervalMs = 250;
// A vertex is a corner when the path turns there by more than about 25 degrees.
constexpr float cornerCosine = 0.9f;
// Dependency pairs kept by the improver, per cut: beyond this the tour
// stands as scored. (Inner/outer pairs are one a cut, however deep the
// nesting.)
constexpr qsizetype relationsPerCut = 64;
// The spatial index's grid: at least 64 x 64 cells, finer as the vertices it
// files (two a path, every vertex of a loop found by its vertices) pass about
// 20 a cell or the paths about one a cell.
constexpr double entriesPerCell = 20.0;
constexpr double pathsPerCell = 1.0;
constexpr int minCellsPerAxis = 64;
constexpr int maxCellsPerAxis = 1024;
// A clump's square holds about this many paths: in a dense drawing it
// shrinks below clumpStep, so that each pick scores a few dozen paths, not a
// share of the whole drawing.
constexpr float pathsPerClump = 16.0f;

int sign(float v)
{
    return (v > 0.0f) - (v < 0.0f);
}

Point2 unit(const Point2& v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 0.0f ? Point2(v.x / len, v.y / len) : v;
}

struct Signs {
    int x = 0;
    int y = 0;
    Signs operator-() const { return {-x, -y}; }
};

// How many axes the approach from pos to s arrives against the expected signs.
int mismatchedAxes(const Point2& s, const Point2& pos, const Signs& expected)
{
    return (sign(s.x - pos.x) != expected.x) + (sign(s.y - pos.y) != expected.y);
}

// Raster scan lines and raster paths are cut as they were made.
bool isFixed(const PathShape* p)
{
    return (p->outputFlags & (PathShape::ScanOutput | PathShape::OffsetOutput)) != 0;
}

// The user chose where (and which way) the path is cut.
bool hasUserStart(const PathShape* p)
{
    return (p->StartV >= 0 && p->StartV < p->verts.size()) || p->Direction != 0;
}

// Dashes (perforation, dots) are laid from the path's start: another start
// or direction would cut other marks.
bool isDashed(const PathShape* p)
{
    if (!p->cutSetting)
        return false;
    const SubLayer& params = p->cutSetting->ConstParams();
    return params.perforate || params.dotMode;
}

// Lead-ins and -outs sit at the ends and tabs are laid along the cut:
// whether they survive a reversal is not worth the risk.
bool directionMatters(const PathShape* p)
{
    if (isDashed(p))
        return true;
    if (!p->cutSetting)
        return false;
    const SubLayer& params = p->cutSetting->ConstParams();
    return params.leadIn || params.leadOut || p->cutSetting->AnyTabsEnabled();
}

// What a query and the scoring of a candidate read fills its first cache
// line, and what only a pick or the improver reads the next: in a large
// drawing a clump's candidates lie all over the array, and a record that
// straddled two lines would cost two misses a candidate scored.
struct alignas(64) Candidate {
    PathShape* path = nullptr; // none for entries that are not paths
    PathTreeNode* node = nullptr; // gone once picked with inner-first
    DependencyGraph::Node* graphNode = nullptr; // none without a graph
    // Read from the path once, as it stands until it is picked: scoring a
    // candidate from its own start and ends then reads no path, which in a
    // large drawing lies anywhere in memory.
    Point2 first;  // p0 of the first primitive and p1 of the last
    Point2 last;
    Point2 second; // p1 of the first primitive and p0 of the last
    Point2 beforeLast;
    bool available = false;
    bool picked = false;
    bool closedLoop = false; // closed in the tree and by its indices
    bool fixed = false;      // isFixed
    bool hasStart = false;   // a start vertex chosen by the user
    bool treeClosed = false;
    // Its tree node has no children: a node gains children only when one of
    // its own is detached, so once it has none it never waits for an inner
    // path again, and its node need not be read.
    bool childless = false;

    Shape* shape = nullptr;
    qsizetype index = 0;
    int stretch = 0;         // barriers with dependents passed before its pick
    const Candidate* outer = nullptr; // with inner-first, the nearest candidate enclosing it
};
static_assert(offsetof(Candidate, shape) == 64, "what scoring reads fills one cache line");

// How a cut entered at a point may turn: `reversible` a loop without a user
// start may be cut backwards; `chooseWay` the way is chosen here (not when the
// loop is picked); `counted` its change of direction counts in the score.
struct Turning {
    bool reversible = false;
    bool chooseWay = false;
    bool counted = false;
};

struct Choice {
    Candidate* candidate = nullptr;
    int k = 0;
    bool reversed = false;
    float score = 0.0f;
};

} // namespace

// One run of key 3 over items [first, end).
class ScoreTour
{
public:
    ScoreTour(CutOptimizer& o, qsizetype first, qsizetype end) : opt(o), first(first), end(end) {}
    void run();

private:
    Point2 p0(int k) const { return verts->at((*prims)[wrap(k)].p0).pos(); }
    Point2 p1(int k) const { return verts->at((*prims)[wrap(k)].p1).pos(); }
    int wrap(int k) const { return k >= 0 && k < n ? k : ((k % n) + n) % n; } // no division in the common case
    Signs leavingSigns(int k) const;
    Signs arrivingSigns(int k) const;
    bool evaluate(Candidate& c, float best, Choice& out);
    bool evaluateOnPath(Candidate& c, float best, Choice& out);
    bool evaluateByEnds(const Candidate& c, float best, Choice& out) const;
    bool beyondDirectionBound(const Candidate& c, float best) const;
    void addDirectionTerms(const Point2& s, const Point2& next, const Point2& back, const Turning& turning,
                           bool& reversed, float& d) const;
    static void readEnds(Candidate& c);
    bool chooseEntryPoint(Candidate& c, float best, Choice& out, bool closedLoop, bool fixed);
    void enterPickNearest(Choice& choice);
    void apply(const Choice& choice);
    void release(Candidate& c);
    void settle(QList<DependencyGraph::Node*>& work, bool countStretch);
    bool query(const Point2& centre, float r, const Rect2& bandRect, QList<Candidate*>& out);
    bool coversIndex(const Point2& centre, float r, const Rect2& bandRect) const;
    void grow(float& r, Rect2& bandRect) const;
    void sizeClump(qsizetype paths);
    bool has(int flag) const { return (opt.flags & flag) != 0; }
    QList<Shape*> collectCandidates();
    void markReady();
    void buildIndex(const QList<Shape*>& indexed);
    void focus(const PathShape* path);
    bool isCorner(int k) const;
    void collectRelations();
    bool mayImprove() const;
    bool improvable() const;
    CutFreedom freedomOf(const Candidate& c) const;
    void addCut(const Candidate& c);
    void improve();

    CutOptimizer& opt;
    qsizetype first;
    qsizetype end;
    QList<Candidate> candidates;
    // The candidate of a graph or tree node, by the node's tag or index:
    // none for a node of another run.
    Candidate* candidateOf(const DependencyGraph::Node* node);
    Candidate* candidateOf(const PathTreeNode* node);
    std::vector<Candidate*> candidateOfTreeNode;
    // The index files each path under its candidate's place (its tag), so a
    // query's entries name their candidates without reading any.
    int placeOf(const Candidate& c) const { return int(&c - candidates.constData()); }
    SpatialQuery index{minCellsPerAxis};
    // The places a query met: a path comes once for each of its entries in
    // a clump.
    RoundMarks placesMet;
    std::vector<int> foundPlaces; // query's scratch
    SpatialEntrySet found;
    float clumpHalf = clumpStep / 2; // of the clump's square at r = 1
    int picks = 0;
    qsizetype paths = 0; // candidates with a path to cut
    Point2 startPosition;
    QList<Candidate*> pickOrder;
    QList<DependencyGraph::Node*> released; // by the last pick; kept for its storage
    int stretch = 0;
    // Pairs whose order the improver keeps: dependency edges between cuts
    // (with inner-first, each path and the candidates enclosing it follow
    // from each candidate's outer).
    QList<std::pair<const Candidate*, const Candidate*>> relations;
    bool relationsComplete = true;
    // Given each pick as it is made, while its path is in the cache: read
    // after the tour, the paths would come from all over memory again.
    std::optional<CutOrderImprover> improver;
    // The path being scored.
    const QList<PathPrim>* prims = nullptr;
    const QList<PathVert>* verts = nullptr;
    int n = 0;
};

Candidate* ScoreTour::candidateOf(const DependencyGraph::Node* node)
{
    const int t = node->tag;
    if (t < 0 || t >= candidates.size())
        return nullptr;
    Candidate& c = candidates[t];
    return c.graphNode == node ? &c : nullptr;
}

Candidate* ScoreTour::candidateOf(const PathTreeNode* node)
{
    const size_t i = size_t(node->index);
    Candidate* c = i < candidateOfTreeNode.size() ? candidateOfTreeNode[i] : nullptr;
    return c && c->node == node ? c : nullptr;
}

void ScoreTour::focus(const PathShape* path)
{
    prims = &path->prims.items();
    verts = &path->verts.items();
    n = int(prims->size());
}

bool ScoreTour::isCorner(int k) const
{
    const Point2 in = unit(p0(k) - p0(k - 1));
    const Point2 out = unit(p1(k) - p0(k));
    return out.x * in.x + out.y * in.y < cornerCosine;
}

Signs ScoreTour::leavingSigns(int k) const
{
    const Point2 from = p0(k);
    Point2 d;
    for (int i = 0; i < n; ++i) {
        d = p1(k + i) - from;
        if (std::abs(d.x) >= backlashSignDistance && std::abs(d.y) >= backlashSignDistance)
            break;
    }
    return {sign(d.x), sign(d.y)};
}

Signs ScoreTour::arrivingSigns(int k) const
{
    const Point2 at = p0(k);
    Point2 d;
    for (int i = 1; i <= n; ++i) {
        d = at - p0(k - i);
        if (std::abs(d.x) >= backlashSignDistance && std::abs(d.y) >= backlashSignDistance)
            break;
    }
    return {sign(d.x), sign(d.y)};
}

bool ScoreTour::chooseEntryPoint(Candidate& c, float best, Choice& out, bool closedLoop, bool fixed)
{
    const Point2& pos = opt.position;
    if (verts->size() > 10) {
        const Point2 q = c.shape->Bounds().clampPoint(pos);
        float bound = opt.weightedDistance(pos, q);
        if (has(CutOptimizer::ByDirection))
            bound += opt.directionTerm(q);
        if (best < bound)
            return false;
    }
    float pathBest = 1e26f;
    bool hasCorner = false;
    for (int k = 0; k < n; ++k) {
        const Point2 s0 = p0(k), next = p1(k), prev = p0(k - 1);
        float s = opt.weightedDistance(pos, s0);
        bool reversed = false;
        if (has(CutOptimizer::ChooseCorners) && s < pathBest) {
            const Point2 in = unit(s0 - prev), outDir = unit(next - s0);
            if (isCorner(k))
                hasCorner = true;
            else if (sign(in.x) != sign(outDir.x) || sign(in.y) != sign(outDir.y))
                s += turningStartPenalty;
            else
                s += straightStartPenalty;
        }
        if (has(CutOptimizer::ReduceDirChanges)) {
            float cost = opt.dirChangeCost(s0, next);
            if (has(CutOptimizer::AllowReverse)) {
                const float back = opt.dirChangeCost(s0, prev);
                if (cost > back) {
                    reversed = true;
                    cost = back;
                }
            }
            s += cost;
        }
        if (has(CutOptimizer::HideBacklash) && !fixed && closedLoop) {
            if (!(s < pathBest))
                continue;
            if (std::abs(s0.x - pos.x) < 2.0f || std::abs(s0.y - pos.y) < 2.0f)
                s += alignedStartPenalty;
            const float forward = s + backlashPenalty * float(mismatchedAxes(s0, pos, arrivingSigns(k)));
            const float backward = s + backlashPenalty * float(mismatchedAxes(s0, pos, -leavingSigns(k)));
            if (forward > backward) {
                reversed = true;
                s = backward;
            } else {
                s = forward;
            }
        }
        if (s < pathBest) {
            pathBest = s;
            out.k = k;
            out.reversed = reversed;
        }
    }
    if (has(CutOptimizer::ChooseCorners) && !hasCorner)
        pathBest -= straightStartPenalty;
    out.score = pathBest;
    return true;
}

// Without the best start point the candidates are scored by their own start,
// but the closed loop picked is still entered where it comes nearest the head:
// one pass over its vertices a pick, not one a candidate scored.
void ScoreTour::enterPickNearest(Choice& choice)
{
    if (!has(CutOptimizer::ReduceTravel) || has(CutOptimizer::OptimalEntryPoint))
        return;
    Candidate& c = *choice.candidate;
    PathShape* path = c.path;
    if (!path || isFixed(path))
        return;
    focus(path);
    const bool closedLoop = c.closedLoop;
    const bool hasStart = path->StartV >= 0 && path->StartV < verts->size();
    if (!closedLoop || hasStart || n == 0)
        return;
    Choice entry;
    if (!chooseEntryPoint(c, std::numeric_limits<float>::max(), entry, closedLoop, false))
        return;
    choice.k = entry.k;
    choice.reversed = entry.reversed;
    if (has(CutOptimizer::AllowReverse))
        choice.reversed = opt.dirChangeCost(p0(entry.k), p1(entry.k)) > opt.dirChangeCost(p0(entry.k), p0(entry.k - 1));
}

void ScoreTour::readEnds(Candidate& c)
{
    const PathShape* path = c.path;
    const QList<PathPrim>& prims = path->prims.items();
    const QList<PathVert>& verts = path->verts.items();
    c.fixed = isFixed(path);
    c.hasStart = path->StartV >= 0 && path->StartV < verts.size();
    c.treeClosed = c.node && c.node->closed;
    c.childless = c.node && c.node->children.isEmpty();
    c.first = verts.at(prims.constFirst().p0).pos();
    c.second = verts.at(prims.constFirst().p1).pos();
    c.beforeLast = verts.at(prims.constLast().p0).pos();
    c.last = verts.at(prims.constLast().p1).pos();
}

bool ScoreTour::evaluate(Candidate& c, float best, Choice& out)
{
    if (!c.available || !c.path)
        return false;
    if (has(CutOptimizer::InnerFirst) && !c.fixed && c.node && !c.childless) {
        if (c.node->children.isEmpty())
            c.childless = true;
        for (const PathTreeNode* child : std::as_const(c.node->children)) {
            const Candidate* inner = candidateOf(child);
            if (inner && inner->available)
                return false; // waits for what lies inside it
        }
    }
    out = Choice{&c, 0, false, 0.0f};
    // A start of the user's, the backlash signs and the best entry point
    // read the path's vertices; every other score reads its ends alone.
    const bool unfixedLoop = !c.fixed && c.closedLoop;
    if ((c.hasStart && !c.fixed) || (has(CutOptimizer::HideBacklash) && unfixedLoop)
        || (has(CutOptimizer::ReduceTravel) && has(CutOptimizer::OptimalEntryPoint) && unfixedLoop))
        return evaluateOnPath(c, best, out);
    return evaluateByEnds(c, best, out);
}

// With the job's direction on, whether even the nearest point of c's bounds
// scores worse than `best`.
bool ScoreTour::beyondDirectionBound(const Candidate& c, float best) const
{
    if (!has(CutOptimizer::ByDirection))
        return false;
    const Point2 q = c.shape->Bounds().clampPoint(opt.position);
    const Point2 toTarget = opt.target - q;
    return best < toTarget.x * opt.mirroredDirection.x + toTarget.y * opt.mirroredDirection.y - 1.5f * opt.band;
}

// Adds to the score d the terms for the way a cut entered at s leaves it:
// the change of direction into `next` or, cut backwards, into `back`
// (choosing the cheaper way where the loop may turn), then the job's
// direction, in that order.
void ScoreTour::addDirectionTerms(const Point2& s, const Point2& next, const Point2& back, const Turning& turning,
                                  bool& reversed, float& d) const
{
    const bool mayReverse = has(CutOptimizer::AllowReverse) && turning.reversible;
    if (mayReverse && turning.chooseWay)
        reversed = opt.dirChangeCost(s, next) > opt.dirChangeCost(s, back);
    if (has(CutOptimizer::ReduceDirChanges) && !has(CutOptimizer::HideBacklash) && turning.counted) {
        float cost = opt.dirChangeCost(s, next);
        if (mayReverse) {
            const float backCost = opt.dirChangeCost(s, back);
            if (cost > backCost) {
                reversed = true;
                cost = backCost;
            }
        }
        d += cost;
    }
    if (has(CutOptimizer::ByDirection))
        d += opt.directionTerm(s);
}

// evaluateOnPath's score where the path is entered at its first primitive
// or, reversed, at its end (no user start, no backlash term, no entry
// chosen among its vertices): the same sums over the candidate's copies.
bool ScoreTour::evaluateByEnds(const Candidate& c, float best, Choice& out) const
{
    const Point2& pos = opt.position;
    if (beyondDirectionBound(c, best))
        return false;
    const bool rotatable = c.closedLoop && !c.fixed;
    Point2 s = c.first;
    bool reversed = false;
    if (opt.flags == 0)
        return true;
    float d = has(CutOptimizer::ReduceTravel) ? opt.weightedDistance(pos, s) : 0.0f;
    if (has(CutOptimizer::ReduceTravel) && !c.hasStart && has(CutOptimizer::AllowReverse | CutOptimizer::HideBacklash)
        && !c.fixed) {
        const float de = opt.weightedDistance(pos, c.last);
        if (d > de) {
            s = c.last;
            reversed = true;
            d = de;
        }
    }
    // Entered at primitive 0 either way: its neighbours are p1(0) and p0(-1).
    // Where enterPickNearest enters the loop picked, it chooses the way too.
    const bool enteredWhenPicked = has(CutOptimizer::ReduceTravel) && !has(CutOptimizer::OptimalEntryPoint);
    const Turning turning{rotatable && !c.hasStart, !enteredWhenPicked, !c.fixed && c.treeClosed};
    addDirectionTerms(s, c.second, c.beforeLast, turning, reversed, d);
    out.reversed = reversed;
    out.score = d;
    return true;
}

bool ScoreTour::evaluateOnPath(Candidate& c, float best, Choice& out)
{
    PathShape* path = c.path;
    const bool fixed = c.fixed;
    focus(path);
    if (n == 0)
        return true;
    const Point2& pos = opt.position;
    if (beyondDirectionBound(c, best))
        return false;
    const bool treeClosed = c.treeClosed;
    // Found when the candidate was made: a path waiting to be picked keeps
    // its shape, and asking the path again reads its lists.
    const bool closedLoop = c.closedLoop;
    // Rotating an open path would cut it from a vertex in its middle with a
    // jump back to its start, so only closed loops are rotated.
    const bool rotatable = closedLoop && !fixed;

    int k = 0;
    Point2 s = p0(0);
    bool reversed = false;
    const bool hasStart = path->StartV >= 0 && path->StartV < verts->size();
    if (hasStart && !fixed) {
        for (int i = 0; i < n; ++i) {
            if ((*prims)[i].p0 == path->StartV) {
                k = rotatable ? i : 0;
                break;
            }
        }
        s = rotatable ? verts->at(path->StartV).pos() : p0(0);
        reversed = path->Direction != 0 && rotatable;
        if (!treeClosed && c.node && path->StartV == prims->constLast().p1) {
            s = verts->at(path->StartV).pos();
            k = 0;
            reversed = true;
        }
    }
    if (opt.flags == 0) {
        out.k = k;
        out.reversed = reversed;
        return true;
    }
    float d = has(CutOptimizer::ReduceTravel) ? opt.weightedDistance(pos, s) : 0.0f;
    if (has(CutOptimizer::HideBacklash) && !fixed && closedLoop)
        d += backlashPenalty
            * float(mismatchedAxes(s, pos, reversed ? -leavingSigns(k) : arrivingSigns(k)));

    if (has(CutOptimizer::ReduceTravel) && !hasStart) {
        if (has(CutOptimizer::OptimalEntryPoint) && !fixed && closedLoop) {
            Choice entry;
            if (!chooseEntryPoint(c, best, entry, closedLoop, fixed))
                return false;
            k = entry.k;
            reversed = entry.reversed;
            s = p0(k);
            d = entry.score;
        } else {
            d = opt.weightedDistance(pos, s);
            if (has(CutOptimizer::HideBacklash) && !fixed && closedLoop)
                d += backlashPenalty * float(mismatchedAxes(s, pos, arrivingSigns(k)));
            if (has(CutOptimizer::AllowReverse | CutOptimizer::HideBacklash) && !fixed) {
                const Point2 e = p1(n - 1);
                float de = opt.weightedDistance(pos, e);
                if (has(CutOptimizer::HideBacklash) && closedLoop)
                    de += backlashPenalty * float(mismatchedAxes(e, pos, -leavingSigns(k)));
                if (d > de) {
                    s = e;
                    k = 0;
                    reversed = true;
                    d = de;
                }
            }
        }
    }
    // A reversal is a choice of start only on a closed loop; an open path
    // cut backwards would start at its other end.
    addDirectionTerms(s, p1(k), p0(k - 1), Turning{rotatable && !hasStart, true, !fixed && treeClosed}, reversed, d);
    out.k = k;
    out.reversed = reversed;
    out.score = d;
    return true;
}

void ScoreTour::release(Candidate& c)
{
    if (!c.graphNode)
        return;
    released.clear();
    opt.graph->complete(c.graphNode, released);
    settle(released, true);
}

// Passes the barriers among the ready nodes in work (and those they free in
// turn) and makes the ready cuts available; empties work.
void ScoreTour::settle(QList<DependencyGraph::Node*>& work, bool countStretch)
{
    while (!work.isEmpty()) {
        DependencyGraph::Node* node = work.takeLast();
        if (node->kind == DependencyGraph::Barrier) {
            // What waits for it must stay behind what was cut so far.
            if (countStretch && !node->dependents.isEmpty())
                ++stretch;
            opt.graph->complete(node, work);
            continue;
        }
        if (Candidate* other = candidateOf(node); other && !other->picked)
            other->available = true;
    }
}

void ScoreTour::apply(const Choice& choice)
{
    Candidate& c = *choice.candidate;
    // Completing the pick counts down its dependents (its container's cut
    // among them), and detaching it takes it out of its container's
    // children. In a large drawing those lie anywhere in memory: they are
    // asked for while the index is updated (the pick's own nodes are in).
    if (c.graphNode) {
        for (const DependencyGraph::Node* d : c.graphNode->dependents)
            __builtin_prefetch(d);
    }
    const bool detaches = has(CutOptimizer::InnerFirst) && opt.tree && c.node;
    const PathTreeNode* container = detaches ? c.node->parent : nullptr;
    if (container)
        __builtin_prefetch(container);
    index.remove(c.shape, placeOf(c)); // before the path changes, so its entries are found
    if (container)
        __builtin_prefetch(container->children.constData());
    PathShape* path = c.path;
    if (choice.k > 0)
        path->RotatePrims(choice.k);
    if (choice.reversed)
        path->Reverse();
    if (choice.k > 0 || choice.reversed)
        path->invalidateOrder();
    if (detaches)
        opt.tree->detachNode(c.node);
    if (!path->prims.isEmpty()) {
        const PathPrim& last = path->prims.items().constLast();
        const Point2 endPoint = path->verts.at(last.p1).pos();
        opt.position = endPoint;
        opt.lastDirection = unit(endPoint - path->verts.at(last.p0).pos());
    }
    opt.values[size_t(c.index)] = int(first) + picks++;
    c.available = false;
    c.picked = true;
    c.stretch = stretch;
    pickOrder.append(&c);
    if (improver)
        addCut(c);
    release(c);
}

bool ScoreTour::coversIndex(const Point2& centre, float r, const Rect2& bandRect) const
{
    const Rect2& b = index.bounds();
    if (has(CutOptimizer::ByDirection))
        return bandRect.contains(b);
    const float half = clumpHalf * r;
    return Rect2(centre.x - half, centre.y - half, 2 * half, 2 * half).contains(b);
}

void ScoreTour::sizeClump(qsizetype paths)
{
    const Rect2& b = index.bounds();
    const double perPath = double(b.w) * double(b.h) / double(std::max<qsizetype>(paths, 1));
    const double half = 0.5 * std::sqrt(double(pathsPerClump) * perPath);
    if (half > 0.0 && std::isfinite(half))
        clumpHalf = std::min(clumpStep / 2, float(half));
}

void ScoreTour::grow(float& r, Rect2& bandRect) const
{
    if (!has(CutOptimizer::ByDirection)) {
        r *= 1.5f;
        return;
    }
    const Point2& d = opt.preferredDirection;
    bandRect.w += clumpStep * std::abs(d.x);
    bandRect.h += clumpStep * std::abs(d.y);
    if (d.x < 0.0f || d.y < 0.0f) {
        bandRect.x += clumpStep * d.x;
        bandRect.y += clumpStep * d.y;
    }
}

namespace {

// A clump's paths lie all over memory in a large drawing, and each is read
// through a chain of pointers (the path, its lists, their items): asking for
// every candidate's next link at once waits for the memory once a link, not
// once a link and candidate. The tree node and its children are read too;
// the path only where its score reads more than its ends (readsPaths) or
// where, a loop, it is entered nearest the head once picked.
[[gnu::always_inline]] inline void prefetchPaths(const QList<Candidate*>& clump, bool readsPaths)
{
    auto readsPath = [&](const Candidate* c) { return c->path && (readsPaths || c->hasStart || c->closedLoop); };
    for (const Candidate* c : clump) {
        if (readsPath(c))
            __builtin_prefetch(c->path);
        __builtin_prefetch(c->node);
    }
    for (const Candidate* c : clump) {
        if (readsPath(c)) {
            __builtin_prefetch(&c->path->prims.items());
            __builtin_prefetch(&c->path->verts.items());
        }
        if (c->node && !c->childless)
            __builtin_prefetch(c->node->children.constData());
    }
    for (const Candidate* c : clump) {
        if (readsPath(c)) {
            __builtin_prefetch(c->path->prims.items().constData());
            __builtin_prefetch(c->path->verts.items().constData());
        }
    }
}

// The best candidate so far is likely the pick: what the pick reads of it (a
// loop's primitives and vertices, to enter it nearest the head, the path's
// own fields, its graph node and the rest of its candidate) is asked for
// while the rest of the clump is scored. The list records are in by then.
[[gnu::always_inline]] inline void prefetchPick(const Candidate& c)
{
    if (c.graphNode)
        __builtin_prefetch(c.graphNode);
    // The candidate's second line, which scoring does not read: the pick's
    // shape (its bounds choose its entry, the index files it), its place in
    // the items and its stretch.
    __builtin_prefetch(&c.shape);
    if (!c.path || !c.closedLoop)
        return;
    // Its closure flags, its bounds (the improver's) and its start lie in
    // three cache lines of the path.
    __builtin_prefetch(&c.path->cacheFlags);
    __builtin_prefetch(&c.path->bounds);
    __builtin_prefetch(&c.path->StartV);
    auto prefetchAll = [](const auto& list) { prefetchBytes(list.constData(), sizeof(list[0]) * size_t(list.size())); };
    prefetchAll(c.path->prims.items());
    prefetchAll(c.path->verts.items());
}

} // namespace

// The clump's candidates in item order (a stable order for ties); with
// entry points indexed, one entry per path.
bool ScoreTour::query(const Point2& centre, float r, const Rect2& bandRect, QList<Candidate*>& out)
{
    out.clear();
    placesMet.beginRound();
    foundPlaces.clear();
    auto take = [&](const SpatialEntry& e) {
        if (placesMet.meet(size_t(e.tag)))
            foundPlaces.push_back(e.tag);
    };
    if (has(CutOptimizer::ByDirection)) {
        index.queryRect(bandRect, found);
        for (const SpatialEntry& e : std::as_const(found))
            take(e);
    } else {
        index.visitRadius(centre, clumpHalf * r, take);
    }
    // The places sorted are the candidates in item order, read only once
    // they are known. In a large drawing they lie all over the array: all are
    // asked for before the first is read, so that their waits overlap rather
    // than follow one another behind each picked flag's branch.
    std::sort(foundPlaces.begin(), foundPlaces.end());
    for (const int place : foundPlaces)
        __builtin_prefetch(&candidates[place]);
    for (const int place : foundPlaces) {
        Candidate& c = candidates[place];
        if (!c.picked)
            out.append(&c);
    }
    prefetchPaths(out, has(CutOptimizer::OptimalEntryPoint | CutOptimizer::HideBacklash));
    return !out.isEmpty();
}

// Read before the tour consumes the graph and the tree.
void ScoreTour::collectRelations()
{
    const qsizetype limit = relationsPerCut * candidates.size();
    for (Candidate& c : candidates) {
        if (has(CutOptimizer::InnerFirst) && c.node) {
            for (const PathTreeNode* outer = c.node->parent; outer && !c.outer; outer = outer->parent)
                c.outer = candidateOf(outer);
        }
        if (!c.path)
            continue;
        if (const DependencyGraph::Node* node = c.graphNode) {
            for (const DependencyGraph::Node* before : node->prerequisites) {
                const Candidate* other = before->kind == DependencyGraph::Cut ? candidateOf(before) : nullptr;
                if (other)
                    relations.append(std::pair{other, &c});
            }
        }
        if (relations.size() > limit) {
            relationsComplete = false;
            return;
        }
    }
}

// The improver shortens travel only: where the score weighs the approach,
// the turns or the preferred direction as well, the scored tour stands.
bool ScoreTour::mayImprove() const
{
    return opt.improveTour && has(CutOptimizer::ReduceTravel)
        && !has(CutOptimizer::ByDirection | CutOptimizer::HideBacklash | CutOptimizer::ReduceDirChanges)
        && relationsComplete;
}

// Once the tour is done: nothing cancelled, something picked.
bool ScoreTour::improvable() const
{
    return improver && !opt.canceled && !pickOrder.isEmpty();
}

// What the improver may change on a picked path: the same choices the score
// has, minus any that would change what is cut. Without the best start point
// a loop picked was entered where it came nearest the head; once the tour is
// improved it is entered where the improved tour passes it best (unless its
// corners were asked for: the pick chose one).
CutFreedom ScoreTour::freedomOf(const Candidate& c) const
{
    const PathShape* path = c.path;
    if (isFixed(path) || hasUserStart(path))
        return CutFreedom::Fixed;
    if (c.closedLoop) {
        if (isDashed(path))
            return CutFreedom::Fixed;
        if (has(CutOptimizer::OptimalEntryPoint))
            return CutFreedom::Rotatable;
        return has(CutOptimizer::ChooseCorners) ? CutFreedom::Fixed : CutFreedom::Reenterable;
    }
    if (has(CutOptimizer::AllowReverse) && !directionMatters(path))
        return CutFreedom::Reversible;
    return CutFreedom::Fixed;
}

// The pick just made, as it will be cut, is the improver's next cut: its
// number is its place in pickOrder.
void ScoreTour::addCut(const Candidate& c)
{
    const CutFreedom freedom = freedomOf(c);
    QList<int> corners;
    if (freedom == CutFreedom::Rotatable && has(CutOptimizer::ChooseCorners)) {
        focus(c.path);
        for (int k = 0; k < n; ++k) {
            if (isCorner(k))
                corners.append(k);
        }
    }
    improver->addCut(c.path, freedom, c.stretch, corners);
}

// Shortens the scored tour's travel and gives the picks their new order
// values; the head ends after the new last cut.
void ScoreTour::improve()
{
    // Each candidate's cut number, by its place in candidates.
    std::vector<int> number(size_t(candidates.size()), -1);
    auto numberOf = [&](const Candidate* c) -> int& { return number[size_t(c - candidates.constData())]; };
    for (qsizetype i = 0; i < pickOrder.size(); ++i)
        numberOf(pickOrder[i]) = int(i);
    for (const auto& [before, after] : std::as_const(relations)) {
        const int a = numberOf(before);
        const int b = numberOf(after);
        if (a >= 0 && b >= 0)
            improver->keepOrder(a, b);
    }
    // Each picked path before the nearest picked one enclosing it: the pairs
    // chain, and a move that would put a path behind any enclosing path puts
    // it behind one of these. Pairs with every enclosing path cost a walk up
    // the tree for each path, and the improver reads them on every move.
    for (const Candidate* c : std::as_const(pickOrder)) {
        const Candidate* o = c->outer;
        while (o && numberOf(o) < 0)
            o = o->outer;
        if (o)
            improver->keepOrder(numberOf(c), numberOf(o));
    }
    improver->improve();
    improver->apply();
    // Cut numbers are places in pickOrder.
    const std::vector<int> order = improver->tourOrder();
    for (size_t i = 0; i < order.size(); ++i)
        opt.values[size_t(pickOrder[order[i]]->index)] = int(first) + int(i);
    const PathShape* last = pickOrder[order.back()]->path;
    const PathPrim& lastPrim = last->prims.items().constLast();
    const Point2 endPoint = last->verts.at(lastPrim.p1).pos();
    opt.position = endPoint;
    opt.lastDirection = unit(endPoint - last->verts.at(lastPrim.p0).pos());
}

// The run's candidates; returns the paths to index, one a candidate (none
// where it has no path to cut).
QList<Shape*> ScoreTour::collectCandidates()
{
    const QList<Shape*>& items = opt.items;
    candidates.reserve(end - first);
    QList<Shape*> indexed;
    for (qsizetype i = first; i < end; ++i) {
        prefetchPathsAhead(items, i, end);
        Shape* s = items[i];
        PathShape* path = s->GetType() == ShapeKind::Path ? static_cast<PathShape*>(s) : nullptr;
        if (path && path->prims.isEmpty())
            path = nullptr; // nothing to cut: it follows the tour
        PathTreeNode* node = opt.tree ? opt.tree->nodeOf(s) : nullptr;
        const bool closedLoop = path && node && node->closed && path->IsClosed();
        DependencyGraph::Node* graphNode = opt.graph ? opt.graph->node(s) : nullptr;
        Candidate c;
        c.index = i;
        c.shape = s;
        c.path = path;
        c.node = node;
        c.graphNode = graphNode;
        c.closedLoop = closedLoop;
        if (path) {
            readEnds(c);
            ++paths;
        }
        indexed.append(path ? s : nullptr);
        candidates.append(c);
    }
    if (opt.tree)
        candidateOfTreeNode.assign(size_t(opt.tree->nodes.size()), nullptr);
    for (Candidate& c : candidates) {
        if (c.graphNode)
            c.graphNode->tag = int(&c - candidates.data());
        if (c.node && size_t(c.node->index) < candidateOfTreeNode.size())
            candidateOfTreeNode[size_t(c.node->index)] = &c;
    }
    return indexed;
}

void ScoreTour::markReady()
{
    if (opt.graph) {
        // Barriers without prerequisites (a sub-layer with no paths in the
        // block) are passed at once.
        QList<DependencyGraph::Node*> roots = opt.graph->ready();
        settle(roots, false);
    } else {
        for (Candidate& c : candidates)
            c.available = true;
    }
}

// A loop whose entry is chosen is found by every cell a vertex of it lies
// in; every other path by where it can start, so that an open path passing
// near the head by its middle never draws the clump to it.
void ScoreTour::buildIndex(const QList<Shape*>& indexed)
{
    const int endsMode = has(CutOptimizer::AllowReverse) ? SpatialStartAndEnd : SpatialStartPoint;
    if (has(CutOptimizer::OptimalEntryPoint)) {
        index.modeOf = [this, endsMode](const Shape*, int tag) {
            const Candidate* c = &candidates[tag];
            return c->closedLoop && !isFixed(c->path) ? SpatialVertexCells : endsMode;
        };
    }
    // A clump is whole cells, so a dense drawing gets finer cells: about as
    // many paths per cell as a drawing of a few thousand paths has. Coarser
    // cells would make a clump of a small radius hold several times the
    // paths it is sized for, each scored at every pick.
    qsizetype entries = 0;
    for (qsizetype tag = 0; tag < indexed.size(); ++tag) {
        const Shape* s = indexed[tag];
        if (!s)
            continue;
        const int mode = index.modeOf ? index.modeOf(s, int(tag)) : endsMode;
        entries += mode == SpatialVertexCells ? static_cast<const PathShape*>(s)->verts.size() : 2;
    }
    const double cells = std::max(std::sqrt(double(entries) / entriesPerCell),
                                  std::sqrt(double(paths) / pathsPerCell));
    index.reset(std::clamp(int(cells), minCellsPerAxis, maxCellsPerAxis));
    index.build(indexed, has(CutOptimizer::OptimalEntryPoint) ? SpatialVertexCells : endsMode,
                has(CutOptimizer::OptimalEntryPoint));
}

void ScoreTour::run()
{
    QList<Shape*>& items = opt.items;
    const QList<Shape*> indexed = collectCandidates();
    collectRelations();
    markReady();
    startPosition = opt.position;
    if (mayImprove()) {
        improver.emplace(opt.weightX, opt.weightY);
        improver->start = startPosition;
        improver->finish = opt.finish;
        // The best start point is the slower, shorter choice: kicks after
        // the tenth of the cuts with the longest legs, and in a small job
        // deeper ones.
        if (has(CutOptimizer::OptimalEntryPoint)) {
            improver->kicksPerCut = KickBudget::firstShare;
            improver->deepKicks = KickBudget::deepKicks(paths, opt.jobSize);
        }
        improver->reserve(paths);
    }

    QElapsedTimer total;
    total.start();
    buildIndex(indexed);
    placesMet.reset(size_t(indexed.size()));
    sizeClump(paths);

    const Rect2 b = index.bounds();
    const Point2& d = opt.preferredDirection;
    Rect2 bandRect;
    if (d.x > 0.01f)
        bandRect = Rect2(b.x, b.y, clumpStep, b.h);
    else if (d.x < -0.01f)
        bandRect = Rect2(b.x + b.w - clumpStep, b.y, clumpStep, b.h);
    else if (d.y > 0.01f)
        bandRect = Rect2(b.x, b.y, b.w, clumpStep);
    else
        bandRect = Rect2(b.x, b.y + b.h - clumpStep, b.w, clumpStep);
    Point2 centre = b.clampPoint(opt.position);
    float r = 1.0f;
    qsizetype remaining = paths;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    QList<Candidate*> clump;
    bool broken = false;
    // The clock is read every few clumps: at 56,000 paths reading it for
    // every clump cost more than the progress it reports.
    constexpr unsigned clumpsPerClockRead = 64;
    unsigned clumps = 0;

    while (remaining > 0 && !broken) {
        if (opt.progress && ++clumps % clumpsPerClockRead == 0 && sinceProgress.elapsed() >= progressIntervalMs) {
            sinceProgress.restart();
            opt.progress->report(int(double(end - first - remaining) / double(items.size()) * opt.progressRange)
                                   + opt.progressBase);
            if (opt.progress->cancelled()) {
                opt.canceled = true;
                break;
            }
        }
        while (!query(centre, r, bandRect, clump)) {
            if (coversIndex(centre, r, bandRect)) {
                broken = true;
                break;
            }
            grow(r, bandRect);
        }
        if (broken)
            break;
        const qsizetype allowed = has(CutOptimizer::ByDirection) ? clump.size() : std::max<qsizetype>(1, clump.size() / 2);
        qsizetype clumpPicks = 0;
        float clumpScoreSum = 0.0f;
        while (clumpPicks < allowed && remaining > 0) {
            Choice best;
            float bestScore = 1e30f;
            for (Candidate* c : std::as_const(clump)) {
                Choice choice;
                if (!evaluate(*c, bestScore, choice) || !(choice.score < bestScore))
                    continue;
                best = choice;
                bestScore = choice.score;
                prefetchPick(*c);
                if (bestScore == 0.0f)
                    break;
            }
            if (!best.candidate) {
                if (clumpPicks == 0) {
                    if (coversIndex(centre, r, bandRect))
                        broken = true;
                    else
                        grow(r, bandRect);
                }
                break;
            }
            if (clumpPicks > 0 && bestScore > 1.25f * clumpScoreSum / float(clumpPicks))
                break; // the clump turned poor: look again around the head
            enterPickNearest(best);
            apply(best);
            clump.removeOne(best.candidate);
            --remaining;
            ++clumpPicks;
            clumpScoreSum += bestScore;
            r = 1.0f;
            centre = opt.position;
        }
        if (clumpPicks >= allowed)
            r = 1.0f;
    }
    if (broken)
        qDebug() << "Nothing removed - this is bad (broken dependency graph)";
    if (improvable())
        improve();
    // What was not picked follows the picked paths in its list order, with
    // values of its own, so it is never cut in between them.
    int next = int(first) + picks;
    for (Candidate& c : candidates) {
        if (!c.picked)
            opt.values[size_t(c.index)] = next++;
    }
    if (total.elapsed() >= 1)
        qDebug() << "Optimize by score:" << total.elapsed() << "ms";
}

void CutOptimizer::optimizeByScore(qsizetype first, qsizetype end)
{
    ScoreTour(*this, first, end).run();
}
