#include "job/CutPlanOrder.h"

#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathTree.h"
#include "laser/framework/Protocol.h"
#include "base/RenderPreferences.h"
#include "shapes/path/PathPrefetch.h"
#include "shapes/path/PathShape.h"

#include <algorithm>
#include <vector>

// Sorts the gathered paths by the user's ordering keys into staging; each
// run of equal order value becomes a block of its own. The block starts.
QList<qsizetype> CutPlanOrder::groupPass(Protocol* driver, const Point2& start)
{
    CutOptimizer opt;
    opt.items = plan.output;
    opt.setGalvo(driver && driver->IsGalvo());
    if (plan.hasOption(CutPlan::OptimizeCuts)) {
        for (int key : plan.orderSettings.groupKeys())
            opt.addOrderKey(key);
        opt.flags = plan.orderSettings.groupFlags();
        opt.preferredDirection = plan.orderSettings.preferredDirection();
    }
    opt.position = start;
    opt.workArea = plan.workArea;
    opt.mirrorX = deviceMirrorX();
    opt.mirrorY = deviceMirrorY();
    opt.topLevelOf = [this](Shape* path) { return plan.topLevelObject(path); };
    opt.run();
    plan.staging = opt.items;
    plan.output.clear();
    QList<qsizetype> starts{0};
    for (qsizetype i = 1; i < plan.staging.size(); ++i) {
        if (opt.orderValueAt(i) != opt.orderValueAt(i - 1))
            starts.append(i);
    }
    return starts;
}

// Each node is looked up once and its edges made from the pointers at hand.
void CutPlanOrder::buildBlockGraph(const PathTree& tree)
{
    DependencyGraph& graph = plan.graph;
    graph.clear();
    graph.reserve(blockNodeCount());
    cutOfTreeSlot.assign(size_t(tree.nodes.size()), nullptr);
    for (LayerGroup* g : std::as_const(plan.layerGroups)) {
        CutSetting* c = g->setting;
        DependencyGraph::Node* barrier = graph.findOrAdd(c, DependencyGraph::Barrier);
        const CutSetting* previous = nullptr;
        const QMap<int, CutSetting*> bySubLayer = plan.subLayerCopies(c);
        for (int k = c->subLayerIndex - 1; k >= 0 && !previous; --k)
            previous = bySubLayer.value(k);
        DependencyGraph::Node* before = previous ? graph.findOrAdd(previous, DependencyGraph::Barrier) : nullptr;
        if (before)
            DependencyGraph::addEdge(barrier, before);
        auto addCut = [&](Shape* x) {
            DependencyGraph::Node* cut = graph.node(x);
            if (cut) {
                if (before)
                    DependencyGraph::addEdge(cut, before);
                DependencyGraph::addEdge(barrier, cut);
                fileTreeSlot(x, cut);
                return;
            }
            // A cut made now is on no list yet: its edges go on unsearched.
            cut = graph.addNode(x, DependencyGraph::Cut);
            if (before)
                DependencyGraph::addNewEdge(cut, before);
            DependencyGraph::addNewEdge(barrier, cut);
            fileTreeSlot(x, cut);
        };
        const QList<Shape*>& paths = g->paths;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            prefetchShapeAhead(paths, i, paths.size());
            Shape* p = paths[i];
            if (!p)
                continue;
            plan.output.append(p);
            if (p->GetType() == ShapeKind::Group) {
                for (MinNode* x = static_cast<GroupShape*>(p)->children.head; x; x = x->next)
                    addCut(static_cast<Shape*>(x));
            } else {
                addCut(p);
            }
        }
    }
}

// The layer groups' paths and a node per layer copy: what the graph files,
// but for the children of groups, which are few.
qsizetype CutPlanOrder::blockNodeCount() const
{
    qsizetype count = plan.layerGroups.size();
    for (const LayerGroup* g : std::as_const(plan.layerGroups))
        count += g->paths.size();
    return count;
}

// A path the tree holds files its cut node under its place in the tree:
// the containment edges then find their nodes without the hash. Clones of a
// path share its place; the key tells the node that is the tree node's own.
void CutPlanOrder::fileTreeSlot(Shape* x, DependencyGraph::Node* cut)
{
    if (x->GetType() != ShapeKind::Path)
        return;
    const size_t slot = size_t(static_cast<PathShape*>(x)->treeIndex);
    if (slot < cutOfTreeSlot.size())
        cutOfTreeSlot[slot] = cut;
}

DependencyGraph::Node* CutPlanOrder::cutNodeOf(const PathTreeNode* n)
{
    const size_t slot = size_t(n->index);
    if (slot < cutOfTreeSlot.size()) {
        DependencyGraph::Node* cut = cutOfTreeSlot[slot];
        if (cut && cut->key == n->shape && !cut->completed && !cut->removed)
            return cut;
    }
    return plan.graph.findOrAdd(n->shape, DependencyGraph::Cut);
}

void CutPlanOrder::addContainmentEdges(PathTree& tree, int base)
{
    auto isLastGroup = [&](const Shape* s) {
        const LayerGroup* g = plan.layerGroupIndex.value(s->cutSetting);
        return g && g->isLastSubLayer;
    };
    QList<Shape*> candidates;
    candidates.reserve(plan.output.size());
    for (qsizetype i = 0; i < plan.output.size(); ++i) {
        prefetchShapeAhead(plan.output, i, plan.output.size());
        Shape* s = plan.output[i];
        if (s->GetType() == ShapeKind::Group) {
            auto* group = static_cast<GroupShape*>(s);
            if (!group->children.head || !isLastGroup(static_cast<Shape*>(group->children.head)))
                continue;
            for (MinNode* x = group->children.head; x; x = x->next)
                candidates.append(static_cast<Shape*>(x));
        } else if (isLastGroup(s)) {
            candidates.append(s);
        }
    }
    tree.nestingSettings.clear();
    for (CutSetting* c : std::as_const(plan.layerCopies)) {
        if (c->builderMark)
            tree.nestingSettings.insert(c);
    }
    // Mostly the tree of the block as it stands: then it is kept, not built again.
    tree.rebuild(candidates, plan.hasOption(CutPlan::ByLayerTree), true, false, plan.progress.get(), base + 500, base + 999);
    for (const PathTreeNode* n : std::as_const(tree.nodes)) {
        if (n->parent)
            DependencyGraph::addEdge(cutNodeOf(n->parent), cutNodeOf(n));
    }
    cutOfTreeSlot.clear();
}

// Orders the block's output by score into ordered, honouring the block's
// dependency graph; without OptimizeCuts the layer groups' order stands.
void CutPlanOrder::finalPass(Protocol* driver, PathTree& tree, int base, bool lastBlock)
{
    plan.graph.collectRoots();
    CutOptimizer opt;
    opt.items = plan.output;
    opt.setGalvo(driver && driver->IsGalvo());
    opt.graph = &plan.graph;
    opt.tree = &tree;
    if (plan.hasOption(CutPlan::OptimizeCuts)) {
        opt.addOrderKey(CutOptimizer::ByScore);
        opt.flags = plan.orderSettings.finalFlags();
        opt.preferredDirection = plan.orderSettings.preferredDirection();
    }
    opt.position = plan.position;
    // Only the last block's end leads to the finish; after any other the
    // next block begins wherever its own order starts.
    if (lastBlock)
        opt.finish = plan.finish;
    opt.jobSize = plan.staging.size(); // a slot for every shape of the job, the blocks taken out
    opt.lastDirection = plan.lastDirection;
    opt.workArea = plan.workArea;
    opt.mirrorX = deviceMirrorX();
    opt.mirrorY = deviceMirrorY();
    opt.progress = plan.progress.get();
    opt.progressBase = base + 4000;
    opt.progressRange = 1000;
    opt.run();
    plan.ordered.append(opt.items);
    plan.output.clear();
    plan.position = opt.position;
    plan.lastDirection = opt.lastDirection;
}
