// The cut plan builder's life cycle and the order of its build stages.
#include "CutBuilder.h"

#include "CutSetting.h"
#include "GroupShape.h"
#include "PathShape.h"
#include "PathTree.h"
#include "Protocol.h"

#include <QApplication>
#include <QDebug>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr int blockSpan = 5000;
// Blocks larger than this say what they are doing while the tree is built.
constexpr int labelledBlockSize = 100;

QString tr(const char* text)
{
    return QCoreApplication::translate("CutBuilder", text);
}

} // namespace

ScanPassSet::~ScanPassSet()
{
    qDeleteAll(laterPasses);
}

CutBuilder::CutBuilder() = default;

CutBuilder::~CutBuilder()
{
    clear();
}

void CutBuilder::setOption(quint32 bits, bool on)
{
    options = on ? (options | bits) : (options & ~bits);
}

void CutBuilder::deleteTemporaries()
{
    qDeleteAll(temporaries);
    temporaries.clear();
}

void CutBuilder::clear()
{
    deleteTemporaries();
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
    splitSubLayersOf.clear();
    groupRefs.clear();
    layersAdapted = false;
    clearLayerGroups();
}

void CutBuilder::clearLayerGroups()
{
    qDeleteAll(layerGroups);
    layerGroups.clear();
    layerGroupIndex.clear();
}

Rect2 CutBuilder::bounds()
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

void CutBuilder::stop()
{
    canceled = true;
    progress.reset();
}

bool CutBuilder::progressCanceled() const
{
    return progress && progress->wasCanceled();
}

void CutBuilder::setProgress(int value, const QString& label)
{
    if (!progress)
        return;
    if (!label.isEmpty())
        progress->setLabelText(label);
    progress->setValue(value);
}

void CutBuilder::computeLayerFlags(Protocol* driver)
{
    treeNeeded = false;
    const bool galvo = driver && driver->IsGalvo();
    for (CutSetting* c : std::as_const(layerCopies)) {
        if (!(galvo && !c->IsImage() && optimizeByLayer != -1))
            c->globalRepeat = 1;
        if (c->subLayers.size() == 1)
            c->subLayers[0].suboutput = true;
        c->builderMark = false; // the copy's nesting flag
        const qsizetype last = c->subLayers.size() - 1;
        for (qsizetype i = 0; i <= last; ++i) {
            SubLayer& sub = c->subLayers[i];
            if (!sub.suboutput)
                continue;
            sub.builderMark = i == last && sub.type == CutType_Cut; // the nested flag
            bool needs = false;
            if (sub.type == CutType_Cut)
                needs = (hasOption(InnerToOuter) && i == last) || sub.kerf != 0.0f;
            else if (sub.type == CutType_Offset)
                needs = true;
            else if (sub.type == CutType_Scan)
                needs = sub.floodFill || sub.scanOpt != 2;
            if (needs) {
                sub.builderMark = true;
                c->builderMark = true;
                treeNeeded = true;
            }
        }
    }
}

void CutBuilder::build(QList<Shape*> shapes, const Point2& start, Protocol* driver, const XForm& transform)
{
    deleteTemporaries();
    QElapsedTimer timer;
    timer.start();
    canceled = false;
    stoppedForReview = false;
    sourceOf.clear();

    for (Shape* s : std::as_const(shapes)) {
        s->CurrentTabs(false, false); // refreshes the tab points and the manual-tab flag
        addShape(s, transform);
    }
    computeLayerFlags(driver);
    setOption(ByLayerTree, optimizeByLayer >= 0);

    // The group pass: without ordering keys every path has the same order
    // value, so the whole job is one block.
    staging = output;
    output.clear();
    QList<qsizetype> blockStarts{0};
    const int blockCount = int(blockStarts.size());

    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        progress = std::make_unique<QProgressDialog>(progressParent);
        progress->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        progress->setRange(0, blockCount * blockSpan);
        progress->setMinimumWidth(300);
        progress->setMinimumDuration(500);
        progress->setWindowModality(Qt::WindowModal);
        progress->setValue(0);
    }
    position = start;
    lastDirection = Point2();

    for (int b = 0; b < blockCount; ++b) {
        const int base = b * blockSpan;
        const qsizetype from = blockStarts[b];
        const qsizetype to = b + 1 < blockCount ? blockStarts[b + 1] : staging.size();
        for (qsizetype i = from; i < to; ++i)
            output.append(std::exchange(staging[i], nullptr));
        const QString treeLabel = output.size() > labelledBlockSize ? tr("Computing Inner/Outer shapes...") : QString();
        setProgress(base + 1, treeLabel);

        PathTree tree;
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
            trimImageSubLayers(driver);
        splitSubLayers(tree);
        std::stable_sort(layerCopies.begin(), layerCopies.end(),
                         [](const CutSetting* a, const CutSetting* c) { return a->priority < c->priority; });
        if (b == 0)
            adaptLayersToDevice(driver);

        QSet<GroupShape*> floodGroups;
        groupFills(tree, floodGroups);
        for (GroupShape* g : std::as_const(floodGroups))
            g->OrderChildrenNearestFirst(-1.0f, -1.0f);

        output.clear();
        buildBlockGraph();
        std::stable_sort(output.begin(), output.end(),
                         [](const Shape* a, const Shape* c) { return a->loadSerial < c->loadSerial; });
        for (qsizetype i = 0; i < output.size(); ++i)
            output[i]->loadSerial = int(i);

        if (treeNeeded) {
            setProgress(base + 500, treeLabel);
            addContainmentEdges(tree, base);
        }
        if (progressCanceled())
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
        orderBlock();
        if (progressCanceled())
            return stop();
        clearLayerGroups();
    }

    for (CutSetting* c : std::as_const(layerCopies)) {
        if (c->subLayers.size() > 1)
            c->subLayers.resize(1);
    }
    output = ordered;
    ordered.clear();
    normalizeScanPasses();
    renumberPriorities();
    setProgress(blockCount * blockSpan);
    deleteTemporaries();
    qDebug() << "CutBuilder took:" << timer.elapsed() << "ms";
    qDebug() << "------------------------------";
    progress.reset();
}

// Orders the block's output into ordered. Without OptimizeCuts the layer
// groups' order stands; with it every entry waits for its prerequisites in
// the dependency graph (a flood-fill group for all its children) and, among
// the ready ones, the earliest in the list goes first.
void CutBuilder::orderBlock()
{
    if (!hasOption(OptimizeCuts)) {
        ordered.append(output);
        output.clear();
        return;
    }
    QHash<const void*, qsizetype> entryOfKey;
    QList<int> waiting(output.size(), 0); // keys of an entry that are not ready
    auto keysOf = [](Shape* s) {
        QList<Shape*> keys;
        if (s->GetType() == ShapeKind::Group) {
            for (MinNode* c = static_cast<GroupShape*>(s)->children.head; c; c = c->next)
                keys.append(static_cast<Shape*>(c));
        } else {
            keys.append(s);
        }
        return keys;
    };
    graph.collectRoots();
    std::set<qsizetype> readyEntries;
    for (qsizetype i = 0; i < output.size(); ++i) {
        for (Shape* k : keysOf(output[i])) {
            entryOfKey.insert(k, i);
            const DependencyGraph::Node* n = graph.node(k);
            if (n && !graph.ready.contains(const_cast<DependencyGraph::Node*>(n)))
                ++waiting[i];
        }
        if (waiting[i] == 0)
            readyEntries.insert(i);
    }
    // Completing a node releases its dependents: barriers are passed at once,
    // cuts count down their entry.
    QSet<DependencyGraph::Node*> released;
    auto drain = [&] {
        while (!released.isEmpty()) {
            DependencyGraph::Node* n = *released.begin();
            released.erase(released.begin());
            if (n->kind == DependencyGraph::Barrier) {
                graph.complete(n->key, released);
                continue;
            }
            const auto it = entryOfKey.constFind(n->key);
            if (it != entryOfKey.constEnd() && --waiting[it.value()] == 0)
                readyEntries.insert(it.value());
        }
    };
    for (DependencyGraph::Node* n : QSet<DependencyGraph::Node*>(graph.ready)) {
        if (n->kind == DependencyGraph::Barrier)
            released.insert(n);
    }
    drain();

    QList<bool> taken(output.size(), false);
    qsizetype takenCount = 0;
    while (!readyEntries.empty()) {
        const qsizetype i = *readyEntries.begin();
        readyEntries.erase(readyEntries.begin());
        taken[i] = true;
        ++takenCount;
        ordered.append(output[i]);
        for (Shape* k : keysOf(output[i]))
            graph.complete(k, released);
        drain();
    }
    if (takenCount < output.size()) {
        qDebug() << "Nothing removed - this is bad (broken dependency graph)";
        for (qsizetype i = 0; i < output.size(); ++i) {
            if (!taken[i])
                ordered.append(output[i]);
        }
    }
    for (qsizetype i = ordered.size() - 1; i >= 0 && i >= ordered.size() - output.size(); --i) {
        PathShape* p = ordered[i]->GetType() == ShapeKind::Path ? static_cast<PathShape*>(ordered[i]) : nullptr;
        if (!p || p->prims.isEmpty())
            continue;
        const PathPrim& last = p->prims.items().constLast();
        const Point2 end = p->verts[last.p1].pos();
        const Point2 d = end - p->verts[last.p0].pos();
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        position = end;
        lastDirection = len > 0.0f ? Point2(d.x / len, d.y / len) : Point2();
        break;
    }
    output.clear();
}
