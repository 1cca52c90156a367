#include "shapes/path/PathTree.h"

#include "base/FloatKeySort.h"
#include "base/ProgressReporter.h"
#include "cutsettings/CutSetting.h"
#include "shapes/path/PathPrefetch.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/ContainerGrid.h"
#include "shapes/path/PointChains.h"
#include "shapes/path/PolygonBands.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Containment tests of one outline answered by counting over all its
// segments before its bands are filed (both give the same answer).
constexpr int testsBeforeBands = 2;

// Queries of the search between two reads of the clock for its progress.
constexpr size_t queriesPerClockRead = 64;

bool hasTreePath(const Shape* shape)
{
    return shape->GetType() == ShapeKind::Path || shape->GetType() == ShapeKind::Bitmap;
}

int paletteSlot(const Shape* shape)
{
    const LayerRecord* layer = shape->LayerRecord();
    return layer ? layer->index : -1;
}

int settingPriority(const Shape* shape)
{
    return shape->cutSetting ? shape->cutSetting->priority : -1;
}

void setFlag(PathShape* path, quint8 mask, bool on)
{
    path->outputFlags = on ? quint8(path->outputFlags | mask) : quint8(path->outputFlags & ~mask);
}

// Paths that may enclose others: more than two vertices, closed unless open
// ones are included.
bool mayContain(const PathTreeNode& node, bool includeOpen)
{
    return node.path->verts.size() > 2 && !node.path->prims.isEmpty() && (node.closed || includeOpen);
}

Point2 middleOf(const Rect2& box)
{
    return {box.x + box.w / 2, box.y + box.h / 2};
}

// The paths that may enclose others, filed by the bounds their containment
// tests start from.
ContainerGrid containerGrid(const std::vector<int>& sorted, const std::vector<Rect2>& boxes,
                            const std::vector<float>& sizes, const std::vector<char>& containers)
{
    std::vector<ContainerGrid::Entry> entries;
    for (const int id : sorted) {
        if (containers[size_t(id)])
            entries.push_back({boxes[size_t(id)], sizes[size_t(id)], id, id});
    }
    ContainerGrid grid;
    grid.build(std::move(entries));
    return grid;
}

// A path's lists are read through a chain of pointers (its list records,
// their items): a pass over many paths asks for the records of a path a few
// steps ahead and for all the items of a nearer one, whose records are in by
// then, so that it does not wait for each link (or each line) in turn.
[[gnu::always_inline]] inline void prefetchPathLists(const PathShape* recordsOf, const PathShape* itemsOf)
{
    if (recordsOf) {
        __builtin_prefetch(&recordsOf->verts.items());
        __builtin_prefetch(&recordsOf->prims.items());
    }
    if (itemsOf) {
        const QList<PathVert>& verts = itemsOf->verts.items();
        const QList<PathPrim>& prims = itemsOf->prims.items();
        prefetchBytes(verts.constData(), sizeof(PathVert) * size_t(verts.size()));
        prefetchBytes(prims.constData(), sizeof(PathPrim) * size_t(prims.size()));
    }
}

// The same for the shapes a pass in input order reaches a few steps later;
// a pass that reads the list records alone (their sizes) asks for no items.
// Unlike prefetchPathsAhead, which asks for the ends of each list only, it
// asks for whole lists: the tree's first pass copies every point.
[[gnu::always_inline]] inline void prefetchTreePathsAhead(const QList<Shape*>& shapes, qsizetype j, bool items = true)
{
    auto pathAt = [&](qsizetype k) -> const PathShape* {
        return k < shapes.size() && shapes[k]->GetType() == ShapeKind::Path ? shapes[k]->GetPath() : nullptr;
    };
    if (j + 12 < shapes.size())
        __builtin_prefetch(shapes[j + 12]);
    prefetchPathLists(pathAt(j + 8), items ? pathAt(j + 4) : nullptr);
}

} // namespace

PathTree::~PathTree()
{
    clear();
}

void PathTree::clear()
{
    nodes.clear();
    storage.clear();
    filed.reset();
    builtFrom.clear();
    built = false;
    edited = false;
}

PathTree::NodeInputs PathTree::inputsOf(const Shape* shape)
{
    PathShape* path = hasTreePath(shape) ? const_cast<Shape*>(shape)->GetPath() : nullptr;
    NodeInputs in;
    in.shape = shape;
    in.path = path;
    in.setting = shape->cutSetting;
    in.priority = settingPriority(shape);
    in.slot = paletteSlot(shape);
    if (path) {
        in.scanOutput = (path->outputFlags & PathShape::ScanOutput) != 0;
        in.bounds = path->Bounds();
        in.verts = path->verts.size();
        in.prims = path->prims.size();
    }
    return in;
}

bool PathTree::holdsSame(const QList<Shape*>& shapes, bool perLayer, bool skipFlagged, bool allowSameSetting) const
{
    if (!built || edited || skipNesting || perLayer != builtPerLayer || skipFlagged != builtSkipFlagged
        || allowSameSetting != builtAllowSameSetting || nestingSettings != builtNesting
        || shapes.size() != builtFrom.size())
        return false;
    for (qsizetype j = 0; j < shapes.size(); ++j) {
        prefetchTreePathsAhead(shapes, j, false);
        if (!(inputsOf(shapes[j]) == builtFrom[j]))
            return false;
    }
    return true;
}

bool PathTree::rebuild(const QList<Shape*>& shapes, bool perLayer, bool skipFlagged, bool allowSameSetting,
                       ProgressReporter* progress, int from, int to)
{
    if (holdsSame(shapes, perLayer, skipFlagged, allowSameSetting)) {
        // The hierarchy and so the depths stand; another tree may have
        // written the paths since.
        writePaths(true);
        return true;
    }
    clear();
    build(shapes, perLayer, skipFlagged, allowSameSetting, progress, from, to);
    return false;
}

void PathTree::markDepths()
{
    // Each node's depth and side follow from its parent's, so the nodes are
    // resolved in list order, each unresolved chain of ancestors walked once
    // (the parents lie in the same block): no pass through the children's
    // lists, and the flags are then written in the order of the paths.
    for (PathTreeNode* node : std::as_const(nodes))
        node->depth = -1;
    std::vector<PathTreeNode*> chain;
    for (PathTreeNode* node : std::as_const(nodes)) {
        for (PathTreeNode* n = node; n && n->depth < 0; n = n->parent)
            chain.push_back(n);
        while (!chain.empty()) {
            PathTreeNode* n = chain.back();
            chain.pop_back();
            const PathTreeNode* parent = n->parent;
            n->depth = parent ? parent->depth + 1 : 0;
            // An open ancestor does not make a hole: the side turns once more
            // under each, besides once a level.
            n->reverseSide = parent && (parent->reverseSide != parent->closed);
        }
    }
    writePaths(false);
}

void PathTree::writePaths(bool treeIndices)
{
    if (!markShapes && !treeIndices)
        return;
    const QList<PathTreeNode*>& list = nodes; // read, never detached
    for (qsizetype j = 0; j < list.size(); ++j) {
        // The paths lie all over memory: the paths a few nodes on are asked
        // for while this one is written.
        if (j + 8 < list.size() && list[j + 8]->path)
            __builtin_prefetch(&list[j + 8]->path->outputFlags, 1);
        const PathTreeNode* node = list[j];
        if (!node->path)
            continue;
        if (treeIndices)
            node->path->treeIndex = node->index;
        if (markShapes) {
            setFlag(node->path, PathShape::DepthParity, node->depth % 2 == 1);
            setFlag(node->path, PathShape::ReverseSide, node->reverseSide);
        }
    }
}

void PathTree::unlink(PathTreeNode* node)
{
    if (node->parent)
        node->parent->children.removeOne(node);
    for (PathTreeNode* child : std::as_const(node->children)) {
        child->parent = node->parent;
        if (node->parent)
            node->parent->children.append(child);
    }
    node->parent = nullptr;
    node->children.clear();
    edited = true;
}

bool PathTree::removeNode(PathTreeNode* node)
{
    if (!nodes.contains(node))
        return false;
    unlink(node);
    nodes.removeOne(node);
    if (filed)
        filed->remove(node->shape);
    return true;
}

PathTree::NodeRules PathTree::rulesOf(const PathTreeNode& node) const
{
    NodeRules rules;
    rules.setting = node.shape->cutSetting;
    rules.size = std::fabs(node.area);
    rules.priority = settingPriority(node.shape);
    rules.slot = paletteSlot(node.shape);
    rules.scanOutput = node.path && (node.path->outputFlags & PathShape::ScanOutput);
    rules.nests = nestingSettings.contains(rules.setting);
    rules.simple = node.simple;
    return rules;
}

bool PathTree::acceptsContainer(NodeRules& lr, NodeFallback& candidate, const NodeRules& orr,
                                const NodeFallback& innerNode, const TreeQuery& query, const PointChains& chains,
                                std::optional<Rect2>& innerEnds, PointChains::InnerBoxes& innerBoxes,
                                const SearchRules& search) const
{
    const auto [perLayer, skipFlagged, allowSameSetting] = search;
    if (!(lr.size > orr.size))
        return false;
    const bool samePriority = lr.priority == orr.priority;
    if (perLayer && !allowSameSetting) {
        if (lr.slot != orr.slot || !samePriority)
            return false;
    } else if (lr.slot == orr.slot && !samePriority) {
        return false;
    }
    if (skipFlagged && lr.scanOutput)
        return false;
    if (!allowSameSetting && lr.setting == orr.setting && !lr.nests)
        return false;
    // The grid has seen the container's bounds hold the inner path's.
    if (orr.simple && lr.simple) {
        // Both outlines are found from what the search holds of them, not
        // from the copies' index, a read elsewhere for each.
        const bool copied = lr.chain.size > 0;
        const bool bothCopied = copied && query.firstCount > 0;
        const std::span<const Point2> outline = chains.chain(lr.chain);
        const std::span<const Point2> inner = chains.chain(query.chain);
        if (bothCopied) {
            if (!lr.disc.measured())
                lr.disc.measure(outline);
            switch (lr.disc.answer(inner, query.firstPoints(), &query.box)) {
            case OutlineDisc::Answer::Enclosed:
                return true;
            case OutlineDisc::Answer::FirstOutside:
                return false;
            case OutlineDisc::Answer::Escapes:
                return vertexOnlyTest;
            case OutlineDisc::Answer::Leaves:
                if (!vertexOnlyTest)
                    return false;
                break;
            case OutlineDisc::Answer::FirstInside:
                return vertexOnlyTest
                    || PointChains::crossesNone(outline, inner, innerEnds, innerBoxes);
            case OutlineDisc::Answer::Unknown:
                break;
            }
        }
        if (!candidate.bands && ++candidate.containerTests > testsBeforeBands) {
            // Filed from the copy where there is one: the path's lists lie
            // elsewhere in memory, the copy is at hand after two tests.
            candidate.bands = std::make_unique<PolygonBands>();
            if (copied)
                candidate.bands->build(outline);
            else
                candidate.bands->build(*candidate.path);
        }
        if (bothCopied)
            return PointChains::contains(outline, inner, query.firstPoints(), vertexOnlyTest, candidate.bands.get(),
                                         innerEnds, innerBoxes);
        return candidate.path->ContainsPolygonInBounds(*innerNode.path, vertexOnlyTest, candidate.bands.get(),
                                                       &innerEnds);
    }
    return candidate.path->ContainsShape(*innerNode.path);
}

// The paths of the queries lie all over memory: a copied outline is asked
// for a few queries ahead; a path that has none is read through a chain of
// pointers (its record beside the rules, the path, its lists, their items),
// each link asked for a few queries ahead, so that a query's first test
// does not wait for them one after another.
inline void PathTree::prefetchQueryPaths(const std::vector<TreeQuery>& queries, const SearchNodes& nodes,
                                         const PointChains& chains, size_t q)
{
    auto pathAt = [&](size_t k) {
        return k < queries.size() && queries[k].firstCount == 0 ? nodes.fallback[size_t(queries[k].id)].path
                                                                 : nullptr;
    };
    if (q + 16 < queries.size())
        __builtin_prefetch(&nodes.rules[size_t(queries[q + 16].id)]);
    if (q + 8 < queries.size() && queries[q + 8].firstCount > 0) {
        // Its tests read the whole outline: every point of it, for the discs.
        const std::span<const Point2> ahead = chains.chain(queries[q + 8].chain);
        prefetchBytes(ahead.data(), sizeof(Point2) * ahead.size());
    }
    if (const PathShape* p = pathAt(q + 12))
        __builtin_prefetch(p);
    prefetchPathLists(pathAt(q + 8), pathAt(q + 4));
}

void PathTree::linkParents(const std::vector<int>& sorted, const std::vector<int>& parentOf)
{
    // The children of each parent, in area order, gathered by a counting
    // sort over the parents: the nodes are then written one after another,
    // each list made once at its size, instead of in area order all over
    // the block.
    const size_t count = size_t(nodes.size());
    std::vector<int> parentByNode(count, -1);
    std::vector<int> starts(count + 1, 0);
    for (size_t m = 0; m < sorted.size(); ++m) {
        if (parentOf[m] >= 0) {
            parentByNode[size_t(sorted[m])] = parentOf[m];
            ++starts[size_t(parentOf[m]) + 1];
        }
    }
    for (size_t j = 0; j < count; ++j)
        starts[j + 1] += starts[j];
    std::vector<int> children(size_t(starts.back()));
    std::vector<int> next(starts.begin(), starts.end() - 1);
    for (size_t m = 0; m < sorted.size(); ++m) {
        if (parentOf[m] >= 0)
            children[size_t(next[size_t(parentOf[m])]++)] = sorted[m];
    }
    for (size_t j = 0; j < count; ++j) {
        PathTreeNode* node = nodes[qsizetype(j)];
        if (parentByNode[j] >= 0)
            node->parent = nodes[parentByNode[j]];
        if (starts[j] == starts[j + 1])
            continue;
        node->children.reserve(starts[j + 1] - starts[j]);
        for (int k = starts[j]; k < starts[j + 1]; ++k)
            node->children.append(nodes[children[size_t(k)]]);
    }
}

void PathTree::makeNodes(const QList<Shape*>& shapes)
{
    storage.push_back(std::make_unique<PathTreeNode[]>(size_t(shapes.size())));
    PathTreeNode* block = storage.back().get();
    nodes.reserve(nodes.size() + shapes.size());
    for (int j = 0; j < shapes.size(); ++j) {
        PathTreeNode* node = block + j;
        node->index = j;
        node->shape = shapes[j];
        nodes.append(node);
    }
}

// Ordered by (cell, place in area order): a counting sort over the cells,
// taking the places in order, then one copy.
std::vector<PathTree::TreeQuery> PathTree::queriesByCell(const ContainerGrid& grid, const std::vector<int>& sorted,
                                                         const std::vector<Rect2>& boxes,
                                                         const std::vector<TreeQuery>& queryOf)
{
    std::vector<int> cells(sorted.size());
    std::vector<int> starts(size_t(grid.cellCount()) + 1, 0);
    for (size_t m = 0; m < sorted.size(); ++m) {
        cells[m] = grid.cellOf(boxes[size_t(sorted[m])]);
        ++starts[size_t(cells[m]) + 1];
    }
    for (size_t c = 1; c < starts.size(); ++c)
        starts[c] += starts[c - 1];
    std::vector<int> order(sorted.size());
    for (size_t m = 0; m < sorted.size(); ++m)
        order[size_t(starts[size_t(cells[m])]++)] = int(m);
    std::vector<TreeQuery> queries(sorted.size());
    for (size_t k = 0; k < order.size(); ++k) {
        // The records lie in input order, all over the list: each is asked
        // for a few places ahead.
        if (k + 8 < order.size())
            prefetchBytes(&queryOf[size_t(sorted[size_t(order[k + 8])])], sizeof(TreeQuery));
        const int m = order[k];
        TreeQuery& query = queries[k];
        query = queryOf[size_t(sorted[size_t(m)])];
        query.sorted = m;
    }
    return queries;
}

bool PathTree::findContainers(const std::vector<TreeQuery>& queries, const ContainerGrid& grid,
                              SearchNodes& nodes, const PointChains& chains, std::vector<int>& parentOf,
                              const SearchRules& search, const SearchProgress& report) const
{
    qint64 lastProgress = -1000;
    // The inner outline's segment boxes, kept over the tests of its query.
    PointChains::InnerBoxes innerBoxes;
    ContainerGrid::Cursor cursor;
    for (size_t q = 0; q < queries.size(); ++q) {
        const TreeQuery& query = queries[q];
        // The clock is read every few queries: a query takes far less time.
        if (report.progress && q % queriesPerClockRead == 0 && report.timer->elapsed() - lastProgress > 250) {
            lastProgress = report.timer->elapsed();
            report.progress->report(report.from + int(double(q) / double(queries.size()) * (report.to - report.from)));
            if (report.progress->cancelled())
                return false;
        }
        prefetchQueryPaths(queries, nodes, chains, q);
        // The smallest accepted container; among equal areas the first in the input.
        const NodeRules& inner = nodes.rules[size_t(query.id)];
        const NodeFallback& innerFallback = nodes.fallback[size_t(query.id)];
        std::optional<Rect2> innerEnds;
        innerBoxes.clear();
        parentOf[size_t(query.sorted)] = grid.findFirst(query.box, query.size, [&](int id) {
            return id != query.id
                && acceptsContainer(nodes.rules[size_t(id)], nodes.fallback[size_t(id)], inner, innerFallback, query,
                                    chains, innerEnds, innerBoxes, search);
        }, &cursor);
    }
    return true;
}

void PathTree::build(const QList<Shape*>& shapes, bool perLayer, bool skipFlagged, bool allowSameSetting,
                     ProgressReporter* progress, int from, int to)
{
    QElapsedTimer timer;
    timer.start();

    // The paths by the place of their node, in order of area once sorted:
    // the sort and the search read copies of the areas, not the nodes, which
    // lie all over memory in a large drawing.
    std::vector<int> sorted;
    sorted.reserve(size_t(shapes.size()));
    std::vector<float> sizes(size_t(shapes.size()), 0.0f);
    // Each path's bounds, rules and whether it may enclose others, copied
    // while the path is at hand: the search takes the paths in order of
    // area, all over memory, and a query and every test of it read the copies.
    std::vector<Rect2> boxes(size_t(shapes.size()));
    SearchNodes searched{std::vector<NodeRules>(size_t(shapes.size())),
                         std::vector<NodeFallback>(size_t(shapes.size()))};
    std::vector<NodeRules>& rules = searched.rules;
    std::vector<char> containers(size_t(shapes.size()), 0);
    // Line outlines copied side by side, with each path's first vertices,
    // for the tests; and the record of the inputs, for rebuild.
    PointChains chains;
    chains.reset(int(shapes.size()));
    std::vector<TreeQuery> queryOf(size_t(shapes.size()));
    QList<NodeInputs> inputs;
    inputs.reserve(shapes.size());
    makeNodes(shapes);
    for (int j = 0; j < shapes.size(); ++j) {
        prefetchTreePathsAhead(shapes, j);
        PathTreeNode* node = nodes[j];
        if (!skipNesting)
            inputs.append(inputsOf(node->shape));
        if (!hasTreePath(node->shape))
            continue;
        PathShape* path = node->shape->GetPath();
        if (!path)
            continue;
        path->treeIndex = j;
        node->path = path;
        node->closed = path->IsClosed();
        // A line outline is copied first: the copy's reads bring the path in,
        // and its area is summed from the copy.
        const bool mayBeSimple =
            node->shape->GetType() != ShapeKind::Bitmap && node->shape->GetWorldTransform().isIdentity();
        const bool copied = !skipNesting && mayBeSimple && chains.add(j, *path);
        node->simple = copied || (mayBeSimple && path->IsAllLines());
        node->area = copied ? PointChains::signedArea(chains.chain(j), node->closed) : path->SignedArea();
        sorted.push_back(j);
        // A path with a point that is not a number has no area: it sorts as
        // the smallest and holds nothing, so that the order of the others stands.
        const bool measurable = std::isfinite(node->area);
        sizes[size_t(j)] = measurable ? std::fabs(node->area) : 0.0f;
        if (skipNesting)
            continue;
        boxes[size_t(j)] = path->Bounds();
        rules[size_t(j)] = rulesOf(*node);
        rules[size_t(j)].disc = OutlineDisc(middleOf(boxes[size_t(j)]));
        searched.fallback[size_t(j)].path = path;
        containers[size_t(j)] = measurable && mayContain(*node, includeOpen);
        TreeQuery& query = queryOf[size_t(j)];
        query.box = boxes[size_t(j)];
        query.size = sizes[size_t(j)];
        query.id = j;
        if (copied) {
            query.chain = chains.runOf(j);
            rules[size_t(j)].chain = query.chain;
            query.firstCount = int(std::min(qsizetype(query.first.size()), path->verts.size()));
            for (int k = 0; k < query.firstCount; ++k)
                query.first[size_t(k)] = path->verts[k].pos();
        }
    }

    if (!skipNesting) {
        stableSortByFloatKey(sorted, sizes);
        const ContainerGrid grid = containerGrid(sorted, boxes, sizes, containers);
        // Paths whose queries read the same cell follow one another, so the
        // outlines they test stay in the cache; the children are linked in
        // the order of area all the same. What a query reads of its path is
        // copied into the query, in that order.
        const std::vector<TreeQuery> queries = queriesByCell(grid, sorted, boxes, queryOf);
        std::vector<int> parentOf(size_t(sorted.size()), -1);
        const bool cancelled =
            !findContainers(queries, grid, searched, chains, parentOf, {perLayer, skipFlagged, allowSameSetting},
                            {progress, &timer, from, to});
        linkParents(sorted, parentOf);
        if (cancelled)
            return;
        markDepths();
        built = true;
        builtPerLayer = perLayer;
        builtSkipFlagged = skipFlagged;
        builtAllowSameSetting = allowSameSetting;
        builtNesting = nestingSettings;
        builtFrom = std::move(inputs);
        if (logTiming && timer.elapsed() >= 1)
            qDebug() << "PathTree build:" << timer.elapsed();
    }
}
