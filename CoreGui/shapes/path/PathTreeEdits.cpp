// The edits the job builder makes on a containment tree while it merges fill
// regions and replaces paths by their scan results.
#include "shapes/path/PathTree.h"

#include "shapes/Shape.h"
#include "shapes/path/PathShape.h"

#include <map>

PathTree::PathTree(const PathTree& other)
    : skipNesting(other.skipNesting), logTiming(other.logTiming), markShapes(other.markShapes),
      includeOpen(other.includeOpen), vertexOnlyTest(other.vertexOnlyTest), nestingSettings(other.nestingSettings)
{
    std::map<const PathTreeNode*, PathTreeNode*> copyOf;
    nodes.reserve(other.nodes.size());
    storage.push_back(std::make_unique<PathTreeNode[]>(size_t(other.nodes.size())));
    PathTreeNode* block = storage.back().get();
    for (const PathTreeNode* n : other.nodes) {
        PathTreeNode* c = block++;
        *c = *n;
        nodes.append(c);
        copyOf[n] = c;
    }
    for (PathTreeNode* c : std::as_const(nodes)) {
        if (c->parent)
            c->parent = copyOf.at(c->parent);
        for (PathTreeNode*& child : c->children)
            child = copyOf.at(child);
    }
}

PathTreeNode* PathTree::nodeAtTreeIndex(const Shape* shape) const
{
    // Only a path is its own tree path: a bitmap's outline may be remade
    // when it is asked for.
    if (!shape || shape->GetType() != ShapeKind::Path)
        return nullptr;
    const qint32 at = static_cast<const PathShape*>(shape)->treeIndex;
    if (at < 0 || at >= nodes.size())
        return nullptr;
    PathTreeNode* n = nodes[at];
    return n->shape == shape ? n : nullptr;
}

PathTreeNode* PathTree::filedNode(const Shape* shape) const
{
    // Under a lock: this const look-up may file the hash, and callers may
    // take look-ups for reads that can run side by side.
    const std::lock_guard<std::mutex> lock(filing);
    if (!filed) {
        filed.emplace();
        filed->reserve(nodes.size());
        for (PathTreeNode* n : nodes)
            filed->insert(n->shape, n);
    }
    return filed->value(shape);
}

PathTreeNode* PathTree::nodeOf(const Shape* shape) const
{
    PathTreeNode* n = nodeAtTreeIndex(shape);
    if (!n)
        n = filedNode(shape);
    return n && !n->detached ? n : nullptr;
}

bool PathTree::removeShape(const Shape* shape)
{
    PathTreeNode* n = nodeOf(shape);
    return n && removeNode(n);
}

bool PathTree::detachShape(const Shape* shape)
{
    PathTreeNode* n = nodeOf(shape);
    if (n)
        detachNode(n);
    return n != nullptr;
}

// The node stays where a look-up finds it, marked: taking it out of the
// list would shift the nodes after it for every cut of a tour.
void PathTree::detachNode(PathTreeNode* node)
{
    unlink(node);
    node->detached = true;
}

bool PathTree::replaceShape(const Shape* oldShape, Shape* newShape)
{
    PathTreeNode* n = nodeOf(oldShape);
    if (!n)
        return false;
    n->shape = newShape;
    n->path = newShape->GetPath();
    edited = true;
    if (filed) {
        filed->remove(oldShape);
        filed->insert(newShape, n);
    }
    return true;
}
