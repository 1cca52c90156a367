#pragma once

#include "geometry/Rect2.h"
#include "shapes/path/OutlineDisc.h"
#include "shapes/path/PointChains.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

class ContainerGrid;
class CutSetting;
class PathShape;
class PointChains;
class PolygonBands;
class ProgressReporter;
class QElapsedTimer;
class Shape;

// One shape of a containment tree.
struct PathTreeNode {
    Shape* shape = nullptr;
    PathShape* path = nullptr;
    PathTreeNode* parent = nullptr; // the smallest enclosing node
    float area = 0.0f;              // signed area of path
    int index = 0;                  // position in the input list
    int depth = 0;
    bool closed = false;
    bool simple = false; // lines only, identity world transform, not an image
    bool detached = false; // out of the hierarchy and no longer found by its shape
    // Kerf and lead side reversed: an odd depth, turned once more under each
    // open ancestor (no hole), as the path's flag says once marked.
    bool reverseSide = false;
    QList<PathTreeNode*> children;
};

// Which outline lies inside which: every path gets as parent the smallest
// other path that encloses it. Writes each path's tree index and, with
// markShapes, its depth-parity and reverse-side flags.
class PathTree
{
public:
    PathTree() = default;
    ~PathTree();
    // A deep copy with its own nodes, linked as the source's are.
    PathTree(const PathTree& other);
    PathTree& operator=(const PathTree&) = delete;

    // The tree must be empty. Progress (optional) moves from `from` to `to`;
    // once it is cancelled the build ends at once, keeping the parents found
    // so far but no depths or marks.
    void build(const QList<Shape*>& shapes, bool perLayer, bool skipFlagged, bool allowSameSetting,
               ProgressReporter* progress = nullptr, int from = 0, int to = 0);
    void clear();
    // As clear and build, unless the tree already stands for exactly these
    // shapes, in this order, under the same rules and settings and with no
    // edit since it was built: then only the depths, marks and tree indices
    // are written again. The job builder asks for the tree of a block twice.
    // Returns whether the tree was kept.
    bool rebuild(const QList<Shape*>& shapes, bool perLayer, bool skipFlagged, bool allowSameSetting,
                 ProgressReporter* progress = nullptr, int from = 0, int to = 0);
    bool removeNode(PathTreeNode* node);
    // The node of shape goes; its children move to its parent. False when
    // shape has no node.
    bool removeShape(const Shape* shape);
    // As removeShape, but the node stays in `nodes` (a root without children,
    // no longer found by nodeOf) until the tree is cleared: a cut-order tour
    // takes every shape out one by one and must not shift the list each time.
    bool detachShape(const Shape* shape);
    // The same for a node the caller holds, without looking it up.
    void detachNode(PathTreeNode* node);
    // The node of oldShape stands for newShape (and its path) from now on.
    bool replaceShape(const Shape* oldShape, Shape* newShape);
    PathTreeNode* nodeOf(const Shape* shape) const;

    bool skipNesting = false;
    bool logTiming = true;
    bool markShapes = true;
    bool includeOpen = true;
    bool vertexOnlyTest = false;
    // The cut settings whose shapes may nest inside shapes of the same
    // setting without allowSameSetting (set by the job builder).
    QSet<const CutSetting*> nestingSettings;

    QList<PathTreeNode*> nodes; // in input order; their storage is the tree's until it is cleared

private:
    // What a containment test of a node reads besides its path's geometry.
    struct NodeInputs {
        const Shape* shape = nullptr;
        const PathShape* path = nullptr;
        const CutSetting* setting = nullptr;
        int priority = 0;
        int slot = 0;
        bool scanOutput = false;
        Rect2 bounds; // with the counts, a sign that the path was not edited in place
        qsizetype verts = 0;
        qsizetype prims = 0;
        bool operator==(const NodeInputs&) const = default;
    };
    static NodeInputs inputsOf(const Shape* shape);
    bool holdsSame(const QList<Shape*>& shapes, bool perLayer, bool skipFlagged, bool allowSameSetting) const;
    void markDepths();
    // Writes each path's depth-parity and reverse-side flags (with
    // markShapes) and, with treeIndices, its tree index.
    void writePaths(bool treeIndices);
    // Takes the node out of the hierarchy; its children move to its parent.
    void unlink(PathTreeNode* node);
    // What the containment test of a pair compares besides the geometry,
    // read from each shape once per build: a dense drawing tests each shape
    // against many candidates, each read from memory in one cache line.
    struct alignas(64) NodeRules {
        const CutSetting* setting = nullptr;
        float size = 0.0f; // the area's magnitude
        int priority = -1;
        int slot = -1;
        bool scanOutput = false;
        bool nests = false; // its setting is among nestingSettings
        bool simple = false; // as the node's
        PointChains::Run chain; // its copied outline (none without one)
        // Its copied outline's discs about the middle of its bounds, measured
        // at its first test as a container (most outlines are never one):
        // they answer most tests alone.
        OutlineDisc disc;
    };
    static_assert(sizeof(NodeRules) == 64, "a candidate's rules fill one cache line");
    // What the tests the discs do not answer read of a node besides.
    struct NodeFallback {
        PathShape* path = nullptr;
        // Its outline's point test, made once it has been tested as a
        // container a few times: most outlines are tested once or twice, and
        // a count over their segments costs less than filing them.
        std::unique_ptr<PolygonBands> bands;
        int containerTests = 0;
    };
    // Both, by node.
    struct SearchNodes {
        std::vector<NodeRules> rules;
        std::vector<NodeFallback> fallback;
    };
    NodeRules rulesOf(const PathTreeNode& node) const;
    // One path's search for its container, with what it reads of the path.
    struct TreeQuery {
        Rect2 box;
        float size = 0.0f; // of its area
        int sorted = 0;    // its place in area order
        int id = 0;        // its node's index
        // The path's first vertices, which a line containment test counts.
        std::array<Point2, 4> first{};
        int firstCount = 0; // none when the path has no copied outline
        PointChains::Run chain; // its copied outline
        std::span<const Point2> firstPoints() const { return {first.data(), size_t(firstCount)}; }
    };
    // The rules of a build's search.
    struct SearchRules {
        bool perLayer = false;
        bool skipFlagged = false;
        bool allowSameSetting = false;
    };
    // Whether the candidate may enclose the inner path, from their rules
    // alone until the geometry is tested: the nodes are not read. innerEnds
    // keeps the inner path's PrimitiveEndBounds between the tests of one query.
    bool acceptsContainer(NodeRules& candidateRules, NodeFallback& candidate, const NodeRules& innerRules,
                          const NodeFallback& innerNode, const TreeQuery& query, const PointChains& chains,
                          std::optional<Rect2>& innerEnds, PointChains::InnerBoxes& innerBoxes,
                          const SearchRules& search) const;
    // Where a build's search reports its progress.
    struct SearchProgress {
        ProgressReporter* progress = nullptr;
        const QElapsedTimer* timer = nullptr;
        int from = 0;
        int to = 0;
    };
    // The queries of the paths in area order, ordered so that those that
    // read the same cell of the grid follow one another.
    static std::vector<TreeQuery> queriesByCell(const ContainerGrid& grid, const std::vector<int>& sorted,
                                                const std::vector<Rect2>& boxes, const std::vector<TreeQuery>& queryOf);
    // Each query's container into parentOf (by place in area order); false
    // when the progress was cancelled.
    bool findContainers(const std::vector<TreeQuery>& queries, const ContainerGrid& grid, SearchNodes& nodes,
                        const PointChains& chains, std::vector<int>& parentOf, const SearchRules& search,
                        const SearchProgress& report) const;
    [[gnu::always_inline]] static inline void prefetchQueryPaths(const std::vector<TreeQuery>& queries,
                                                                 const SearchNodes& nodes, const PointChains& chains,
                                                                 size_t q);
    // Links the paths (by place in area order) to the containers found for them.
    void linkParents(const std::vector<int>& sorted, const std::vector<int>& parentOf);
    // Gives the shapes their nodes, in one block.
    void makeNodes(const QList<Shape*>& shapes);
    // A path's node is found by the tree index the build gave the path. The
    // shapes this does not find (other kinds, replaced shapes, nodes moved by
    // a removal, an index given by another tree) are looked up in a hash of
    // every node, filed at the first such look-up: a large drawing's build
    // and the tour that finds each of its paths' nodes then file none.
    PathTreeNode* nodeAtTreeIndex(const Shape* shape) const;
    PathTreeNode* filedNode(const Shape* shape) const;
    mutable std::optional<QHash<const Shape*, PathTreeNode*>> filed;
    mutable std::mutex filing;
    // Where the nodes live: a block per build or copy, so that a pass over
    // the nodes of a large drawing reads neighbouring memory. A removed node
    // stays in its block until the tree is cleared.
    std::vector<std::unique_ptr<PathTreeNode[]>> storage;
    // The build's inputs, for rebuild; edited is set by every change of the
    // hierarchy after it.
    QList<NodeInputs> builtFrom;
    QSet<const CutSetting*> builtNesting;
    bool builtPerLayer = false;
    bool builtSkipFlagged = false;
    bool builtAllowSameSetting = false;
    bool built = false;
    bool edited = false;
};
