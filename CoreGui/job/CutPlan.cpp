#include "job/CutPlan.h"

#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "job/SplitShapesByBand.h"

#include <cmath>

size_t qHash(const LayerCopyKey& key, size_t seed)
{
    return qHashMulti(seed, key.priority, key.layer);
}

// PathShape must be complete here: deleting through a forward declaration
// frees the memory without running the destructors, and the linker may pick
// this instance of qDeleteAll for every list of paths in the program.
ScanPassSet::~ScanPassSet()
{
    static_assert(sizeof(PathShape) > 0, "later passes are deleted as complete paths");
    qDeleteAll(laterPasses);
}

CutPlan::~CutPlan()
{
    clear();
}

void CutPlan::setOption(quint32 bits, bool on)
{
    options = on ? (options | bits) : (options & ~bits);
}

void CutPlan::deleteTemporaries()
{
    qDeleteAll(temporaries);
    temporaries.clear();
}

void CutPlan::clear()
{
    deleteTemporaries();
    qDeleteAll(linkedCopies);
    linkedCopies.clear();
    for (QList<Shape*>* list : {&output, &ordered, &staging}) {
        qDeleteAll(*list); // none slots delete nothing
        list->clear();
    }
    qDeleteAll(scanPassSets);
    scanPassSets.clear();
    graph.clear();
    qDeleteAll(layerCopies);
    layerCopies.clear();
    effectiveSources.clear();
    warnings.clear();
    sourceOf.clear();
    sourceHasTabs.clear();
    layerCopyIndex.clear();
    layerCopyKeys.clear();
    splitSubLayersOf.clear();
    groupRefs.clear();
    layersAdapted = false;
    clearLayerGroups();
}

void CutPlan::clearLayerGroups()
{
    qDeleteAll(layerGroups);
    layerGroups.clear();
    layerGroupIndex.clear();
}

void CutPlan::splitByBand(float low, float high, bool alongX, QList<Shape*>& result)
{
    splitShapesByBand(output, low, high, alongX, result);
}

Rect2 CutPlan::bounds()
{
    Rect2 r;
    bool started = false;
    for (Shape* s : std::as_const(output)) {
        if (!s)
            continue;
        const Rect2& b = s->Bounds();
        if (std::isnan(b.x) || std::isnan(b.y))
            continue;
        if (started) {
            r.unite(b);
        } else {
            r = b;
            started = true;
        }
    }
    return r;
}

Shape* CutPlan::topLevelObject(Shape* path) const
{
    Shape* s = sourceOf.value(path);
    while (s && s->parent)
        s = s->parent;
    return s;
}

QMap<int, CutSetting*> CutPlan::subLayerCopies(const CutSetting* copy) const
{
    return layerCopyIndex.value(layerCopyKeys.value(copy));
}

void CutPlan::forgetShape(Shape* shape)
{
    sourceOf.remove(shape);
    groupRefs.remove(shape);
}

void CutPlan::openProgress(int value)
{
    progress = createProgress();
    progress->setRange(0, progressMaximum);
    progress->report(value);
}

void CutPlan::stop()
{
    canceled = true;
    progress.reset();
}

bool CutPlan::progressCanceled() const
{
    return progress && progress->cancelled();
}

void CutPlan::setProgress(int value, const QString& label)
{
    if (!progress)
        return;
    if (!label.isEmpty())
        progress->setLabel(label);
    progress->report(value);
}
