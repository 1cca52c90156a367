// The edits the job builder makes on a containment tree while it merges fill
// regions and replaces paths by their scan results.
#include "shapes/path/PathTree.h"

#include "shapes/Shape.h"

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
        index.insert(c->shape, c);
    }
}

PathTreeNode* PathTree::nodeOf(const Shape* shape) const
{
    PathTreeNode* n = index.value(shape);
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

// The node stays filed under its shape, marked: taking it out of the index
// would cost a look-up for every cut of a tour.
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
    index.remove(oldShape);
    n->shape = newShape;
    n->path = newShape->GetPath();
    edited = true;
    index.insert(newShape, n);
    return true;
}
