#include "job/DependencyGraph.h"

#include <algorithm>

namespace {

// Items a node set searches one by one before it files their places.
constexpr qsizetype searchedItems = 16;

} // namespace

// Files the places of the items appended since the last look-up, once
// the set is past searching.
void DependencyGraph::NodeSet::filePlaces() const
{
    if (!places) {
        if (items.size() <= searchedItems)
            return;
        places = std::make_unique<QHash<Node*, qsizetype>>();
        places->reserve(items.size() * 2);
        filed = 0;
    }
    for (; filed < items.size(); ++filed)
        places->insert(items[filed], filed);
}

qsizetype DependencyGraph::NodeSet::find(Node* n) const
{
    filePlaces();
    if (places)
        return places->value(n, -1);
    const auto it = std::find(items.cbegin(), items.cend(), n);
    return it == items.cend() ? -1 : it - items.cbegin();
}

bool DependencyGraph::NodeSet::insert(Node* n)
{
    if (contains(n))
        return false;
    items.append(n);
    return true;
}

// The last item takes the removed one's place.
bool DependencyGraph::NodeSet::remove(Node* n)
{
    const qsizetype at = find(n);
    if (at < 0)
        return false;
    Node* moved = items.last();
    items[at] = moved;
    items.removeLast();
    if (places) {
        places->remove(n);
        if (moved != n)
            places->insert(moved, at);
        filed = items.size();
    }
    return true;
}

DependencyGraph::~DependencyGraph()
{
    clear();
}

DependencyGraph::Node* DependencyGraph::node(const void* key) const
{
    Node* n = nodes.value(key);
    return n && !n->completed ? n : nullptr;
}

void DependencyGraph::retire(const void* key)
{
    const auto it = nodes.find(key);
    if (it == nodes.end() || !it.value()->completed)
        return;
    nodes.erase(it);
    --completedInNodes;
}

DependencyGraph::Node* DependencyGraph::allocate()
{
    if (usedInLastBlock == nodesPerBlock) {
        blocks.push_back(std::make_unique<Node[]>(size_t(nodesPerBlock)));
        usedInLastBlock = 0;
    }
    ++liveInBlocks;
    ++liveCount;
    return &blocks.back()[size_t(usedInLastBlock++)];
}

DependencyGraph::Node* DependencyGraph::addNode(const void* key, int kind)
{
    retire(key);
    Node* n = allocate();
    n->key = key;
    n->kind = kind;
    nodes.insert(key, n);
    return n;
}

DependencyGraph::Node* DependencyGraph::findOrAdd(const void* key, int kind)
{
    if (Node* n = node(key))
        return n;
    return addNode(key, kind);
}

void DependencyGraph::addEdge(const void* after, int afterKind, const void* before, int beforeKind)
{
    link(findOrAdd(after, afterKind), findOrAdd(before, beforeKind));
}

void DependencyGraph::addNewEdge(Node* after, Node* before)
{
    after->prerequisites.insertNew(before);
    before->dependents.insertNew(after);
    if (!before->completed)
        ++after->waiting;
}

void DependencyGraph::link(Node* after, Node* before)
{
    // The two sets hold an edge together or not at all.
    if (!after->prerequisites.insert(before))
        return;
    before->dependents.insert(after);
    if (!before->completed)
        ++after->waiting;
}

// The nodes are walked where they lie, not through the hash: the same set,
// read in one sweep.
template <typename Visit>
void DependencyGraph::forEachNode(Visit visit)
{
    for (size_t b = 0; b < blocks.size(); ++b) {
        const qsizetype used = b + 1 == blocks.size() ? usedInLastBlock : nodesPerBlock;
        Node* block = blocks[b].get();
        for (qsizetype k = 0; k < used; ++k)
            visit(block[k]);
    }
}

void DependencyGraph::collectRoots()
{
    roots.clear();
    forEachNode([&](Node& n) {
        if (n.waiting == 0 && !n.completed && !n.removed)
            roots.append(&n);
    });
}

QList<DependencyGraph::Node*> DependencyGraph::ready() const
{
    QList<Node*> live;
    live.reserve(roots.size());
    for (Node* n : roots) {
        if (!n->removed)
            live.append(n);
    }
    return live;
}

void DependencyGraph::complete(Node* n, QList<Node*>& newlyReady)
{
    if (n->completed)
        return;
    n->completed = true;
    ++completedInNodes;
    for (Node* d : std::as_const(n->dependents)) {
        if (!d->completed && --d->waiting == 0)
            newlyReady.append(d);
    }
}

void DependencyGraph::complete(const void* key, QList<Node*>& newlyReady)
{
    if (Node* n = node(key))
        complete(n, newlyReady);
}

void DependencyGraph::destroy(Node* n)
{
    for (Node* p : std::as_const(n->prerequisites))
        p->dependents.remove(n);
    for (Node* d : std::as_const(n->dependents)) {
        if (d->prerequisites.remove(n) && !d->completed)
            --d->waiting;
    }
    nodes.remove(n->key);
    n->prerequisites = NodeSet();
    n->dependents = NodeSet();
    n->removed = true;
    --liveInBlocks;
    --liveCount;
}

void DependencyGraph::clear()
{
    liveCount -= int(liveInBlocks);
    liveInBlocks = 0;
    blocks.clear();
    usedInLastBlock = nodesPerBlock;
    nodes.clear();
    completedInNodes = 0;
    roots.clear();
}

void DependencyGraph::mergeInto(const void* from, const void* into)
{
    Node* f = node(from);
    if (!f || from == into)
        return;
    Node* t = findOrAdd(into, f->kind);
    for (Node* p : std::as_const(f->prerequisites)) {
        if (p != t)
            link(t, p);
    }
    for (Node* d : std::as_const(f->dependents)) {
        if (d != t)
            link(d, t);
    }
    destroy(f);
}

void DependencyGraph::remove(const void* key)
{
    if (Node* n = node(key))
        destroy(n);
}

void DependencyGraph::rekey(const void* oldKey, const void* newKey)
{
    Node* n = node(oldKey);
    if (!n || oldKey == newKey || node(newKey))
        return;
    retire(newKey);
    nodes.remove(oldKey);
    n->key = newKey;
    nodes.insert(newKey, n);
}
