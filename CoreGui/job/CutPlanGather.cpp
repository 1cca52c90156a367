#include "job/CutPlanGather.h"

#include "job/CutPlanLayers.h"
#include "shapes/ArrayShape.h"
#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "geometry/OutputTolerance.h"
#include "laser/framework/Protocol.h"
#include "shapes/path/PathPrefetch.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"

#include <QDebug>

#include <algorithm>
#include <optional>

namespace {

// Open ends closer than this are joined when a path is gathered.
constexpr float closeEndsDistance = 0.0001f;

int mainType(const CutSetting* s)
{
    return s->ConstParams().type;
}

} // namespace

CutPlanGather::CutPlanGather(CutPlan& plan, Protocol* driver) : plan(plan)
{
    const float bound = driver ? driver->CurveChordBound() : 0.0f;
    if (bound > 0.0f)
        chords.emplace(std::min(bound, outputTolerance()));
}

void CutPlanGather::addShape(Shape* shape, const XForm& transform)
{
    addShapeIn(shape, transform, nullptr);
}

void CutPlanGather::addShapeIn(Shape* shape, const XForm& transform, Shape* group)
{
    switch (shape->GetType()) {
    case ShapeKind::Bitmap: {
        Shape* clone = shape->Clone();
        plan.groupRefs.insert(clone, shape->parent);
        clone->SetTransform(shape->GetWorldTransform() * transform);
        // The crop outline moves with the image.
        if (Shape* linked = clone->AttachedShape(); linked && !transform.isIdentity()) {
            Shape* crop = linked->Clone();
            crop->SetTransform(linked->GetWorldTransform() * transform);
            plan.linkedCopies.append(crop);
            clone->SetAttachedShape(crop);
        }
        addFlattenedPath(clone, shape);
        return;
    }
    case ShapeKind::Group:
        for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next) {
            prefetchNext(c);
            addShapeIn(static_cast<Shape*>(c), transform, shape);
        }
        return;
    case ShapeKind::VirtualArray:
        for (Shape* copy : static_cast<ArrayShape*>(shape)->MakeCopies()) {
            copy->invalidate();
            addShapeIn(copy, transform, nullptr);
            plan.temporaries.append(copy);
        }
        return;
    default:
        break;
    }

    PathShape* path = shape->ToFlattenedPath(outputTolerance(), transform, chords ? &*chords : nullptr);
    if (!path)
        return;
    Shape* ref = group;
    if (!path->HasMultipleSubpaths()) {
        path->CloseOpenEnds(closeEndsDistance, false);
        fileGroup(path, ref);
        addFlattenedPath(path, shape);
        return;
    }
    path->CurrentTabs(false, false);
    path->SetTabType(false); // the split pieces keep these points as they are
    QList<Shape*> pieces;
    path->SplitSubpaths(pieces);
    delete path;
    // A text on a fill layer filled by group fills its letters together.
    const CutSetting* layer = shape->cutSetting;
    if (shape->GetType() == ShapeKind::Text && layer && mainType(layer) != CutType_Cut
        && layer->ConstParams().scanOpt == ScanOptimisation::ByGroup)
        ref = shape;
    for (Shape* piece : std::as_const(pieces)) {
        static_cast<PathShape*>(piece)->CloseOpenEnds(closeEndsDistance, false);
        fileGroup(piece, ref);
        addFlattenedPath(piece, shape);
    }
}

// A loose path is not filed: the plan answers none for a path it does not hold.
void CutPlanGather::fileGroup(Shape* path, Shape* group)
{
    if (group)
        plan.groupRefs.insert(path, group);
}

void CutPlanGather::addFlattenedPath(Shape* path, Shape* source)
{
    if (path->GetType() != ShapeKind::Path && path->GetType() != ShapeKind::Bitmap) {
        qDebug() << "Can't add this shape type to flattened paths:" << path->TypeName();
        return;
    }
    CutSetting* layer = path->cutSetting;
    if (!layer || !layer->doOutput || mainType(layer) == CutType_Tool || path->PrimitiveCount() == 0) {
        plan.forgetShape(path);
        delete path;
        return;
    }
    // The bounds are summed now, while the copy's records are in the cache:
    // the duplicate check asks for them next, after every path is gathered.
    path->Bounds();
    plan.sourceOf.insert(path, source);
    path->loadSerial = int(plan.output.size());
    plan.output.append(path);

    const CutSetting* effective = layer->Effective();
    plan.effectiveSources.insert(effective);
    const LayerCopyKey key{layer->priority, layer};
    QMap<int, CutSetting*>& bySubLayer = plan.layerCopyIndex[key];
    if (CutSetting* copy = bySubLayer.value(effective->subLayerIndex)) {
        path->cutSetting = copy;
        return;
    }
    auto* copy = new CutSetting(*effective);
    if (!copy->layer || !copy->layer->owned)
        copy->layer = layer->layer ? new LayerRecord(*layer->layer) : new LayerRecord;
    else if (layer->layer)
        *copy->layer = *layer->layer;
    copy->layer->owned = true;
    copy->layer->useCount = 0;
    copy->priority = layer->priority;
    copy->subLayerIndex = effective->subLayerIndex;
    copy->name = layer->name;
    copy->sourceSetting = effective;
    bySubLayer.insert(copy->subLayerIndex, copy);
    plan.layerCopyKeys.insert(copy, key);
    plan.layerCopies.append(copy);
    path->cutSetting = copy;
    if (plan.layersAdapted)
        CutPlanLayers(plan).adaptCopy(copy, plan.adaptDriver);
}

const QList<SubLayer>& CutPlanGather::splittingSubLayers(const CutSetting* copy) const
{
    const auto it = plan.splitSubLayersOf.constFind(copy);
    return it != plan.splitSubLayersOf.constEnd() ? it.value() : copy->subLayers;
}

CutSetting* CutPlanGather::copyForSubLayer(CutSetting* copy, int j)
{
    if (j == copy->subLayerIndex)
        return copy;
    const LayerCopyKey key = plan.layerCopyKeys.value(copy);
    QMap<int, CutSetting*>& bySubLayer = plan.layerCopyIndex[key];
    if (CutSetting* found = bySubLayer.value(j))
        return found;
    // Cloned from the list the split walks, so the index means the same in
    // every block even after the device adaptation trimmed the copy.
    CutSetting whole(*copy);
    whole.subLayers = splittingSubLayers(copy);
    CutSetting* made = whole.Clone(j).release();
    made->sourceSetting = copy->sourceSetting;
    bySubLayer.insert(j, made);
    plan.layerCopyKeys.insert(made, key);
    plan.layerCopies.append(made);
    if (plan.layersAdapted)
        CutPlanLayers(plan).adaptCopy(made, plan.adaptDriver);
    return made;
}

LayerGroup* CutPlanGather::groupFor(CutSetting* copy, bool isLast)
{
    if (LayerGroup* g = plan.layerGroupIndex.value(copy))
        return g;
    auto* g = new LayerGroup;
    g->setting = copy;
    g->isLastSubLayer = isLast;
    plan.layerGroups.append(g);
    plan.layerGroupIndex.insert(copy, g);
    return g;
}

void CutPlanGather::splitSubLayers(PathTree& tree)
{
    // The paths lie all over memory: each is asked for a few steps ahead.
    const QList<Shape*>& output = plan.output;
    for (qsizetype i = 0; i < output.size(); ++i) {
        prefetchShapeAhead(output, i, output.size());
        Shape*& s = plan.output[i];
        if (!s || (s->GetType() != ShapeKind::Path && s->GetType() != ShapeKind::Bitmap))
            continue;
        PathShape* outline = s->GetPath();
        // Asked only when a fill needs it: an open path's answer is not kept,
        // and finding it reads every vertex, which most sub-layers never need.
        std::optional<bool> closed;
        auto isClosed = [&] {
            if (!closed)
                closed = outline && outline->IsClosedLoop();
            return *closed;
        };
        CutSetting* copy = s->cutSetting;
        const QList<SubLayer> subs = splittingSubLayers(copy);
        bool used = false;
        for (int j = 0; j < subs.size(); ++j) {
            const SubLayer& sub = subs[j];
            if (!sub.suboutput || sub.isCleanup)
                continue;
            if ((sub.type == CutType_Scan || sub.type == CutType_Offset) && !isClosed())
                continue; // open paths take no fill
            CutSetting* target = copyForSubLayer(copy, j);
            Shape* p = s;
            if (used) {
                p = s->Clone();
                plan.sourceOf.insert(p, plan.sourceOf.value(s));
                plan.groupRefs.insert(p, plan.groupRefs.value(s));
            }
            p->cutSetting = target;
            if (p->GetType() == ShapeKind::Path) {
                auto* path = static_cast<PathShape*>(p);
                const int t = mainType(target);
                if (t == CutType_Scan || t == CutType_Offset)
                    path->outputFlags |= PathShape::ScanOutput;
                else
                    path->outputFlags &= quint8(~PathShape::ScanOutput);
            }
            LayerGroup* g = groupFor(target, j == subs.size() - 1);
            g->paths.append(p);
            if (used)
                g->gatheredOf.insert(p, s); // the path itself stands for itself unfiled
            g->pathOf.insert(s, p);
            used = true;
        }
        if (!used) {
            tree.removeShape(s);
            plan.forgetShape(s);
            delete s;
            s = nullptr;
        }
    }
}
