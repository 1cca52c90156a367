#pragma once

#include <QHash>
#include <QList>
#include <QVarLengthArray>

#include <memory>
#include <vector>

// Which cuts of one block must wait for which: the passes of a layer's
// sub-layers run in order (through a barrier node per layer copy) and an
// outline waits for what lies inside it. The final ordering pass takes only
// ready nodes and completes each one as it is cut.
class DependencyGraph
{
public:
    enum Kind : int { Cut = 0, Barrier = 1 };

    struct Node;
    // The nodes at the other ends of a node's edges. Most cuts have one or
    // two, held in place; a barrier lists every cut of its layer, so past a
    // few a hash of their places is kept beside the array and a look-up or
    // removal stays one probe. The hash is filed when a look-up needs it:
    // a barrier's list is built in one go and mostly only walked after.
    // Iterates in no particular order.
    class NodeSet
    {
    public:
        bool contains(Node* n) const { return find(n) >= 0; }
        // False when n is in the set already.
        bool insert(Node* n);
        // For an n the caller knows is not in the set (a node just made):
        // no search.
        void insertNew(Node* n) { items.append(n); }
        bool remove(Node* n);
        bool isEmpty() const { return items.isEmpty(); }
        qsizetype size() const { return items.size(); }
        Node* const* begin() const { return items.cbegin(); }
        Node* const* end() const { return items.cend(); }

    private:
        qsizetype find(Node* n) const;
        void filePlaces() const;
        QVarLengthArray<Node*, 2> items;
        // Of the items before filed, once there are many.
        mutable std::unique_ptr<QHash<Node*, qsizetype>> places;
        mutable qsizetype filed = 0;
    };

    // What a completion and a tour read of a node comes first, on the same
    // cache line as its key; the edge sets follow.
    struct Node {
        const void* key = nullptr; // the path or layer copy; not owned
        int kind = Cut;
        int waiting = 0; // prerequisites not completed yet
        // The caller's: a cut-order tour files its candidate's place here, so
        // that what a completion releases is found without a hash.
        int tag = -1;
        bool completed = false;
        bool removed = false; // taken out of the graph; its storage stays until clear
        // Its edges, kept when the node at their other end completes: a
        // completion counts its dependents down rather than taking itself
        // out of their sets, one of which (a barrier's) holds every cut of
        // its layer.
        NodeSet prerequisites;
        NodeSet dependents;
    };

    DependencyGraph() = default;
    ~DependencyGraph();
    DependencyGraph(const DependencyGraph&) = delete;
    DependencyGraph& operator=(const DependencyGraph&) = delete;

    // Files a new node under key; callers test for an existing one first.
    Node* addNode(const void* key, int kind);
    // The key's node, made when it has none.
    Node* findOrAdd(const void* key, int kind);
    // after waits for before; either node is made on first mention.
    void addEdge(const void* after, int afterKind, const void* before, int beforeKind);
    // The same between nodes the caller holds: no look-up. Neither may be
    // completed or removed.
    static void addEdge(Node* after, Node* before) { link(after, before); }
    // The same for a pair not joined yet (one of them just made): neither
    // set is searched.
    static void addNewEdge(Node* after, Node* before);
    // Room for this many nodes filed by key, so that a graph built in one go
    // never grows its hash on the way.
    void reserve(qsizetype count) { nodes.reserve(count); }
    // Files every node that waits for nothing, for ready.
    void collectRoots();
    // The node is done: it is no longer found under its key (and freed when
    // the graph is cleared), and its dependents left waiting for nothing are
    // appended to newlyReady. ready stays as collectRoots left it: the caller
    // that completes nodes follows the ready ones itself. A tour completes
    // every cut, so it hands over the node it holds rather than a key to
    // look up.
    void complete(Node* node, QList<Node*>& newlyReady);
    // As above for the key's node; nothing when it has none.
    void complete(const void* key, QList<Node*>& newlyReady);
    void clear();

    // Rasterising edits: from's edges move to into's node (made when missing)
    // and from's node goes; remove drops a node and its edges; rekey files a
    // node under a new key.
    void mergeInto(const void* from, const void* into);
    void remove(const void* key);
    void rekey(const void* oldKey, const void* newKey);

    // The key's node; none once it is completed.
    Node* node(const void* key) const;
    bool isEmpty() const { return size() == 0; }
    qsizetype size() const { return nodes.size() - completedInNodes; }

    // Nodes allocated by every graph, completed ones included, for leak diagnostics.
    static int liveNodes() { return liveCount; }

    // The nodes that waited for nothing at the last collectRoots, in the
    // order they were made; a node removed since is left out.
    QList<Node*> ready() const;

private:
    // Nodes are made in blocks of this many, side by side in the order they
    // are made, so that passes over them (and a tour's completions, which
    // follow the paths' order) read memory at hand rather than one
    // allocation each spread over the heap.
    static constexpr qsizetype nodesPerBlock = 1024;
    Node* allocate();
    // A completed node filed under key leaves the hash (its storage stays),
    // so that a new node can take the key.
    void retire(const void* key);
    static void link(Node* after, Node* before);
    template <typename Visit>
    void forEachNode(Visit visit);
    void destroy(Node* node);
    // Completed nodes stay filed (taking each out would cost a look-up per
    // cut) until their key is filed again.
    QHash<const void*, Node*> nodes;
    qsizetype completedInNodes = 0;
    // Every node made since the graph was cleared, removed ones included:
    // the owner of their storage.
    std::vector<std::unique_ptr<Node[]>> blocks;
    qsizetype usedInLastBlock = nodesPerBlock;
    // In the order of the blocks: a tour's pass over them reads the nodes
    // one after another, where a hash's order is all over the blocks.
    QList<Node*> roots;
    qsizetype liveInBlocks = 0; // made and not removed
    static inline int liveCount = 0;
};
