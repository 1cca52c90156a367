// The cut plan builder's life cycle and the order of its build stages.
#include "job/CutBuilder.h"

#include "job/CutPlanChecks.h"
#include "job/CutPlanFills.h"
#include "job/CutPlanFinish.h"
#include "job/CutPlanGather.h"
#include "job/CutPlanLayers.h"
#include "job/CutPlanOrder.h"
#include "job/CutPlanRasterize.h"
#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathTree.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr int blockSpan = 5000;
// Blocks larger than this say what they are doing while the tree is built.
constexpr int labelledBlockSize = 100;

QString tr(const char* text)
{
    return QCoreApplication::translate("CutBuilder", text);
}

} // namespace

void CutBuilder::build(QList<Shape*> shapes, const Point2& start, Protocol* driver, const XForm& transform)
{
    deleteTemporaries();
    QElapsedTimer timer;
    timer.start();
    canceled = false;
    stoppedForReview = false;
    sourceOf.clear();

    // Room for a link of each shape's path at once: lists grown by
    // doubling copy their links again and again on a large drawing.
    qsizetype expected = 0;
    for (const Shape* s : std::as_const(shapes))
        expected += 1 + (s->GetType() == ShapeKind::Group ? qsizetype(static_cast<const GroupShape*>(s)->children.count) : 0);
    groupRefs.reserve(expected);
    sourceOf.reserve(expected);
    CutPlanGather gather(*this, driver);
    for (Shape* s : std::as_const(shapes)) {
        s->CurrentTabs(false, false); // refreshes the tab points and the manual-tab flag
        gather.addShape(s, transform);
    }
    CutPlanChecks checks(*this);
    if (!checks.checkDuplicates())
        return stop();
    CutPlanLayers layers(*this);
    layers.computeLayerFlags(driver);
    setOption(ByLayerTree, orderSettings.byLayer >= 0);

    CutPlanOrder order(*this);
    const QList<qsizetype> starts = order.groupPass(driver, start);
    const int blockCount = int(starts.size());

    progressMaximum = blockCount * blockSpan;
    openProgress(0);
    position = start;
    lastDirection = Point2();

    for (int b = 0; b < blockCount; ++b) {
        const int base = b * blockSpan;
        const qsizetype from = starts[b];
        const qsizetype to = b + 1 < blockCount ? starts[b + 1] : staging.size();
        for (qsizetype i = from; i < to; ++i)
            output.append(std::exchange(staging[i], nullptr));
        const QString treeLabel = output.size() > labelledBlockSize ? tr("Computing Inner/Outer shapes...") : QString();
        setProgress(base + 1, treeLabel);

        PathTree tree;
        // Only closed outlines enclose anything: a circle beside an open
        // polyline is not inside it, and ordering it before the polyline as
        // if it were only adds travel and work for the tree.
        tree.includeOpen = false;
        for (CutSetting* c : std::as_const(layerCopies)) {
            if (c->builderMark)
                tree.nestingSettings.insert(c);
        }
        if (treeNeeded) {
            tree.build(output, hasOption(ByLayerTree), true, false, progress.get(), base + 1, base + 499);
            if (progressCanceled())
                return stop();
        }
        if (b == 0)
            layers.trimImageSubLayers(driver);
        gather.splitSubLayers(tree);
        std::stable_sort(layerCopies.begin(), layerCopies.end(),
                         [](const CutSetting* a, const CutSetting* c) { return a->priority < c->priority; });
        if (b == 0)
            layers.adaptLayersToDevice(driver);

        QSet<GroupShape*> floodGroups;
        CutPlanFills(*this).groupFills(tree, floodGroups);
        for (GroupShape* g : std::as_const(floodGroups))
            g->OrderChildrenNearestFirst(-1.0f, -1.0f);

        output.clear();
        order.buildBlockGraph(tree);
        std::stable_sort(output.begin(), output.end(),
                         [](const Shape* a, const Shape* c) { return a->loadSerial < c->loadSerial; });
        for (qsizetype i = 0; i < output.size(); ++i)
            output[i]->loadSerial = int(i);

        if (treeNeeded) {
            setProgress(base + 500, treeLabel);
            order.addContainmentEdges(tree, base);
        }
        if (progressCanceled())
            return stop();

        output.clear();
        CutPlanRasterize(*this).rasterize(driver, floodGroups, tree, base);
        if (canceled || progressCanceled())
            return stop();

        // The layer groups list the block's entries in plan order.
        output.clear();
        for (LayerGroup* g : std::as_const(layerGroups)) {
            for (Shape* s : std::as_const(g->paths)) {
                if (s)
                    output.append(s);
            }
        }
        setProgress(base + 4000, tr("Optimizing cut plan..."));
        order.finalPass(driver, tree, base, b + 1 == blockCount);
        if (progressCanceled())
            return stop();
        clearLayerGroups();
    }

    for (CutSetting* c : std::as_const(layerCopies)) {
        if (c->subLayers.size() > 1)
            c->subLayers.resize(1);
    }
    staging.clear();
    output = ordered;
    ordered.clear();
    if (!checks.checkLayers(driver))
        return stop();
    layers.normalizeScanPasses();
    CutPlanFinish(*this).finishPaths(driver, blockCount);
    if (canceled)
        return;
    layers.renumberPriorities();
    setProgress(blockCount * blockSpan);
    deleteTemporaries();
    qDebug() << "CutBuilder took:" << timer.elapsed() << "ms";
    qDebug() << "------------------------------";
    progress.reset();
}
