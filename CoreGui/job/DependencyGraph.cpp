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
    Node* a = findOrAdd(after, afterKind);
    Node* b = findOrAdd(before, beforeKind);
    a->prerequisites.insert(b);
    b->dependents.insert(a);
}

void DependencyGraph::collectRoots()
{
    ready.clear();
    for (Node* n : std::as_const(nodes)) {
        if (n->prerequisites.isEmpty())
            ready.insert(n);
    }
}

void DependencyGraph::complete(const void* key, QSet<Node*>& newlyReady)
{
    Node* n = nodes.take(key);
    if (!n)
        return;
    for (Node* d : std::as_const(n->dependents)) {
        d->prerequisites.remove(n);
        if (d->prerequisites.isEmpty()) {
            ready.insert(d);
            newlyReady.insert(d);
        }
    }
    ready.remove(n);
    newlyReady.remove(n);
    delete n;
    --liveCount;
}

void DependencyGraph::destroy(Node* n)
{
    for (Node* p : std::as_const(n->prerequisites))
        p->dependents.remove(n);
    for (Node* d : std::as_const(n->dependents))
        d->prerequisites.remove(n);
    ready.remove(n);
    nodes.remove(n->key);
    delete n;
    --liveCount;
}

void DependencyGraph::clear()
{
    for (Node* n : std::as_const(nodes)) {
        delete n;
        --liveCount;
    }
    nodes.clear();
    ready.clear();
}

void DependencyGraph::mergeInto(const void* from, const void* into)
{
    Node* f = nodes.value(from);
    if (!f || from == into)
        return;
    Node* t = findOrAdd(into, f->kind);
    for (Node* p : std::as_const(f->prerequisites)) {
        if (p == t)
            continue;
        t->prerequisites.insert(p);
        p->dependents.insert(t);
    }
    for (Node* d : std::as_const(f->dependents)) {
        if (d == t)
            continue;
        t->dependents.insert(d);
        d->prerequisites.insert(t);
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
