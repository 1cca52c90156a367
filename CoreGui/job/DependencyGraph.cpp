#include "job/DependencyGraph.h"

#include <algorithm>

namespace {

// Items a node set searches one by one before it files their places.
constexpr qsizetype searchedItems = 16;

} // namespace

qsizetype DependencyGraph::NodeSet::find(Node* n) const
{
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
    if (places) {
        places->insert(n, items.size() - 1);
    } else if (items.size() > searchedItems) {
        places = std::make_unique<QHash<Node*, qsizetype>>();
        places->reserve(items.size() * 2);
        for (qsizetype k = 0; k < items.size(); ++k)
            places->insert(items[k], k);
    }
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
    completedNodes.append(it.value());
    nodes.erase(it);
    --completedInNodes;
}

DependencyGraph::Node* DependencyGraph::addNode(const void* key, int kind)
{
    retire(key);
    auto* n = new Node;
    n->key = key;
    n->kind = kind;
    ++liveCount;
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

void DependencyGraph::link(Node* after, Node* before)
{
    // The two sets hold an edge together or not at all.
    if (!after->prerequisites.insert(before))
        return;
    before->dependents.insert(after);
    if (!before->completed)
        ++after->waiting;
}

void DependencyGraph::collectRoots()
{
    ready.clear();
    for (Node* n : std::as_const(nodes)) {
        if (n->waiting == 0 && !n->completed)
            ready.insert(n);
    }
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
    ready.remove(n);
    nodes.remove(n->key);
    deleteNode(n);
}

void DependencyGraph::deleteNode(Node* n)
{
    delete n;
    --liveCount;
}

void DependencyGraph::clear()
{
    for (Node* n : std::as_const(nodes))
        deleteNode(n);
    for (Node* n : std::as_const(completedNodes))
        deleteNode(n);
    nodes.clear();
    completedInNodes = 0;
    completedNodes.clear();
    ready.clear();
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
