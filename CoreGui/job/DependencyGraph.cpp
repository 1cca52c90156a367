#include "job/DependencyGraph.h"

DependencyGraph::~DependencyGraph()
{
    clear();
}

DependencyGraph::Node* DependencyGraph::addNode(const void* key, int kind)
{
    auto* n = new Node;
    n->key = key;
    n->kind = kind;
    ++liveCount;
    nodes.insert(key, n);
    return n;
}

DependencyGraph::Node* DependencyGraph::findOrAdd(const void* key, int kind)
{
    if (Node* n = nodes.value(key))
        return n;
    return addNode(key, kind);
}

void DependencyGraph::addEdge(const void* after, int afterKind, const void* before, int beforeKind)
{
    link(findOrAdd(after, afterKind), findOrAdd(before, beforeKind));
}

void DependencyGraph::link(Node* after, Node* before)
{
    const qsizetype had = after->prerequisites.size();
    after->prerequisites.insert(before);
    before->dependents.insert(after);
    if (after->prerequisites.size() != had && !before->completed)
        ++after->waiting;
}

void DependencyGraph::collectRoots()
{
    ready.clear();
    for (Node* n : std::as_const(nodes)) {
        if (n->waiting == 0)
            ready.insert(n);
    }
}

void DependencyGraph::complete(const void* key, QSet<Node*>& newlyReady)
{
    Node* n = nodes.take(key);
    if (!n)
        return;
    n->completed = true;
    completedNodes.append(n);
    for (Node* d : std::as_const(n->dependents)) {
        if (!d->completed && --d->waiting == 0) {
            ready.insert(d);
            newlyReady.insert(d);
        }
    }
    ready.remove(n);
    newlyReady.remove(n);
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
    completedNodes.clear();
    ready.clear();
}

void DependencyGraph::mergeInto(const void* from, const void* into)
{
    Node* f = nodes.value(from);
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
    if (Node* n = nodes.value(key))
        destroy(n);
}

void DependencyGraph::rekey(const void* oldKey, const void* newKey)
{
    Node* n = nodes.value(oldKey);
    if (!n || oldKey == newKey || nodes.contains(newKey))
        return;
    nodes.remove(oldKey);
    n->key = newKey;
    nodes.insert(newKey, n);
}
