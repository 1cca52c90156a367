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
    for (const PathTreeNode* n : other.nodes) {
        auto* c = new PathTreeNode(*n);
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

bool PathTree::removeShape(const Shape* shape)
{
    PathTreeNode* n = index.value(shape);
    return n && removeNode(n);
}

bool PathTree::detachShape(const Shape* shape)
{
    PathTreeNode* n = index.take(shape);
    if (n)
        unlink(n);
    return n != nullptr;
}

bool PathTree::replaceShape(const Shape* oldShape, Shape* newShape)
{
    PathTreeNode* n = index.take(oldShape);
    if (!n)
        return false;
    n->shape = newShape;
    n->path = newShape->GetPath();
    edited = true;
    index.insert(newShape, n);
    return true;
}
