#pragma once

#include <QtGlobal>

// A node of an intrusive doubly linked list. Objects that live in a MinList
// derive from this and carry their own links, so linking never allocates.
// The virtual destructor lets an owning list delete any derived node; it does
// not unlink (that is the list's job).
class MinNode
{
public:
    MinNode() = default;
    // A copy is a new object, in no list: links are not copied.
    MinNode(const MinNode&) {}
    MinNode& operator=(const MinNode&) { return *this; }
    virtual ~MinNode() = default;

    MinNode* next = nullptr; // null at the tail
    MinNode* prev = nullptr; // null at the head
};

// Asks for the node after n, if any, while n is worked on: the nodes of a
// large list (a group of a large drawing) lie all over memory, and a walk
// that does much work per node then finds the next one in the cache. Always
// inlined, as the other helpers that only ask for memory: a call whose
// result nobody reads may be dropped with its prefetch.
[[gnu::always_inline]] inline void prefetchNext(const MinNode* n)
{
    if (n->next)
        __builtin_prefetch(n->next);
}

// Intrusive doubly linked list of MinNodes. An owning list deletes the nodes
// still linked when it is destroyed; removing a node never deletes it.
// Users iterate directly over head/next or tail/prev; read a node's next link
// before deleting it.
class MinList
{
public:
    explicit MinList(bool ownsNodes = false) : owns(ownsNodes) {}
    virtual ~MinList();
    // Copies would share nodes (and an owning pair would delete them twice).
    MinList(const MinList&) = delete;
    MinList& operator=(const MinList&) = delete;

    // Links node behind after, or at the head when after is null; a null node
    // is ignored. after must be null or in this list, node in no list.
    void insertAfter(MinNode* after, MinNode* node);
    // Unlinks node (which must be in this list) and returns it; null returns null.
    MinNode* remove(MinNode* node);
    bool contains(const MinNode* node) const;

    bool owns;
    quint32 count = 0;
    // Counts every insert and removal: a walk that keeps its place in the
    // list between calls takes it up only while this is unchanged.
    quint64 changes = 0;
    MinNode* head = nullptr;
    MinNode* tail = nullptr;
};
