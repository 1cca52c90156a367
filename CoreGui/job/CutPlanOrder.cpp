#include "job/CutPlanOrder.h"

#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathTree.h"
#include "laser/framework/Protocol.h"
#include "base/RenderPreferences.h"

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

void CutPlanOrder::buildBlockGraph()
{
    plan.graph.clear();
    for (LayerGroup* g : std::as_const(plan.layerGroups)) {
        CutSetting* c = g->setting;
        if (!plan.graph.node(c))
            plan.graph.addNode(c, DependencyGraph::Barrier);
        const CutSetting* previous = nullptr;
        const QMap<int, CutSetting*> bySubLayer = plan.subLayerCopies(c);
        for (int k = c->subLayerIndex - 1; k >= 0 && !previous; --k)
            previous = bySubLayer.value(k);
        if (previous)
            plan.graph.addEdge(c, DependencyGraph::Barrier, previous, DependencyGraph::Barrier);
        auto addCut = [&](Shape* x) {
            if (!plan.graph.node(x))
                plan.graph.addNode(x, DependencyGraph::Cut);
            if (previous)
                plan.graph.addEdge(x, DependencyGraph::Cut, previous, DependencyGraph::Barrier);
            plan.graph.addEdge(c, DependencyGraph::Barrier, x, DependencyGraph::Cut);
        };
        for (Shape* p : std::as_const(g->paths)) {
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

void CutPlanOrder::addContainmentEdges(PathTree& tree, int base)
{
    auto isLastGroup = [&](const Shape* s) {
        const LayerGroup* g = plan.layerGroupIndex.value(s->cutSetting);
        return g && g->isLastSubLayer;
    };
    QList<Shape*> candidates;
    for (Shape* s : std::as_const(plan.output)) {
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
            plan.graph.addEdge(n->parent->shape, DependencyGraph::Cut, n->shape, DependencyGraph::Cut);
    }
}

// Orders the block's output by score into ordered, honouring the block's
// dependency graph; without OptimizeCuts the layer groups' order stands.
void CutPlanOrder::finalPass(Protocol* driver, PathTree& tree, int base)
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
