#include "job/CutPlanFills.h"

#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"

namespace {

int mainType(const CutSetting* s)
{
    return s->ConstParams().type;
}

int priorityOf(const Shape* s)
{
    return s && s->cutSetting ? s->cutSetting->priority : -1;
}

// Paths that take part in fill grouping: those of fill layers (a retired
// Scan+Cut layer only with its fill marked).
bool fillTypeRule(const Shape* s)
{
    if (s->GetType() != ShapeKind::Path || !s->cutSetting)
        return false;
    const int t = mainType(s->cutSetting);
    if (t == CutType_Scan || t == CutType_Offset || t == CutType_Image)
        return true;
    return t == CutType_ScanCut && (static_cast<const PathShape*>(s)->outputFlags & PathShape::ScanOutput);
}

void appendInto(Shape* target, Shape* piece)
{
    auto* t = static_cast<PathShape*>(target);
    t->AppendPath(*static_cast<PathShape*>(piece));
    t->cacheFlags |= Shape::FullInvalidation;
}

Shape* topGroup(Shape* ref)
{
    Shape* w = ref;
    while (w->parent)
        w = w->parent;
    return w;
}

} // namespace

void CutPlanFills::groupFills(PathTree& tree, QSet<GroupShape*>& floodGroups)
{
    QList<Shape*> doomed; // merged away; deleted once every layer is done
    auto newFloodGroup = [&](Shape* first) {
        auto* group = new GroupShape;
        group->loadSerial = first->loadSerial;
        group->cutSetting = first->cutSetting;
        floodGroups.insert(group);
        return group;
    };

    for (qsizetype ci = plan.layerCopies.size() - 1; ci >= 0; --ci) {
        CutSetting* copy = plan.layerCopies[ci];
        const SubLayer& main = copy->ConstParams();
        if (!(main.type == CutType_Scan || main.type == CutType_Offset || main.type == CutType_ScanCut)
            || !main.suboutput)
            continue;
        LayerGroup* g = plan.layerGroupIndex.value(copy);
        if (!g)
            continue;
        PathTree h(tree);
        auto nodeIn = [&](Shape* p) { return h.nodeOf(g->gatheredOf.value(p, p)); };
        const int prio = copy->priority;

        if (main.floodFill) {
            // Holes (odd depth among the layer's own paths) join their container.
            QList<std::pair<qsizetype, Shape*>> holes; // (slot of q, path standing for its container)
            for (qsizetype i = 0; i < g->paths.size(); ++i) {
                Shape* q = g->paths[i];
                if (!q || q->GetType() != ShapeKind::Path || priorityOf(q) != prio)
                    continue;
                PathTreeNode* n = nodeIn(q);
                if (!n || !n->path)
                    continue;
                int depth = 0;
                PathTreeNode* container = nullptr;
                for (PathTreeNode* a = n->parent; a; a = a->parent) {
                    if (priorityOf(a->shape) != prio)
                        continue;
                    ++depth;
                    if (!container)
                        container = a;
                }
                if (plan.hasOption(CutPlan::ByLayerTree))
                    depth = n->depth;
                if (depth % 2 == 1 && container) {
                    if (Shape* t = g->pathOf.value(container->shape))
                        holes.append({i, t});
                }
            }
            for (const auto& [i, t] : std::as_const(holes)) {
                Shape* q = g->paths[i];
                appendInto(t, q);
                h.removeShape(g->gatheredOf.value(q, q));
                g->paths[i] = nullptr;
                doomed.append(q);
            }
            g->paths.removeAll(nullptr);
        } else if (main.scanOpt != ScanOptimisation::MergeAll) {
            // Innermost first, every outline absorbs the layer's paths inside it.
            for (qsizetype i = 0; i < g->paths.size();) {
                Shape* o = g->paths[i];
                PathTreeNode* n = o->GetType() == ShapeKind::Path ? nodeIn(o) : nullptr;
                bool merged = false;
                if (n && n->path && n->parent && priorityOf(o) == prio && fillTypeRule(o)) {
                    bool innermost = true;
                    for (const PathTreeNode* c : std::as_const(n->children))
                        innermost = innermost && priorityOf(c->shape) != priorityOf(n->shape);
                    Shape* target = innermost ? g->pathOf.value(n->parent->shape) : nullptr;
                    if (target && target != o && priorityOf(target) == prio) {
                        appendInto(target, o);
                        h.removeNode(n);
                        g->paths.removeAt(i);
                        doomed.append(o);
                        merged = true;
                    }
                }
                i = merged ? 0 : i + 1;
            }
        }

        const bool flood = main.floodFill && main.type == CutType_Scan;
        QList<Shape*> grouped; // went into flood-fill groups
        // A further path joins the first one's flood-fill group, or its path.
        auto join = [&](Shape* first, GroupShape* group, Shape* p) {
            if (group) {
                group->AddChild(p, false);
                grouped.append(p);
            } else {
                appendInto(first, p);
                doomed.append(p);
            }
        };
        if (main.scanOpt == ScanOptimisation::MergeAll) {
            Shape* first = nullptr;
            GroupShape* group = nullptr;
            for (qsizetype i = 0; i < g->paths.size(); ++i) {
                Shape* p = g->paths[i];
                if (!p || p->cutSetting != copy || !fillTypeRule(p))
                    continue;
                if (!first) {
                    first = p;
                    if (flood) {
                        group = newFloodGroup(p);
                        g->paths[i] = group;
                        group->AddChild(p, false);
                        grouped.append(p);
                    }
                    continue;
                }
                g->paths[i] = nullptr;
                join(first, group, p);
            }
            g->paths.removeAll(nullptr);
        } else if (main.scanOpt == ScanOptimisation::ByGroup) {
            for (qsizetype i = 0; i < g->paths.size(); ++i) {
                Shape* p = g->paths[i];
                Shape* ref = p ? plan.groupRefs.value(p) : nullptr;
                if (!ref || p->cutSetting != copy || !fillTypeRule(p))
                    continue;
                Shape* w = topGroup(ref);
                GroupShape* group = nullptr;
                if (flood) {
                    group = newFloodGroup(p);
                    g->paths[i] = group;
                    group->AddChild(p, false);
                    grouped.append(p);
                }
                for (qsizetype k = i + 1; k < g->paths.size(); ++k) {
                    Shape* x = g->paths[k];
                    Shape* xr = x ? plan.groupRefs.value(x) : nullptr;
                    if (!xr || x->cutSetting != copy || !fillTypeRule(x) || topGroup(xr) != w)
                        continue;
                    g->paths[k] = nullptr;
                    join(p, group, x);
                }
            }
            g->paths.removeAll(nullptr);
        }
        for (Shape* p : std::as_const(grouped))
            h.removeShape(g->gatheredOf.value(p, p));
    }

    // The block's tree must not keep pointers to deleted paths.
    for (Shape* p : std::as_const(doomed)) {
        tree.removeShape(p);
        plan.forgetShape(p);
        delete p;
    }
}
