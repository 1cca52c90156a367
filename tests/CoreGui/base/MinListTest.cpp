#include "base/MinList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts live instances so tests can see which nodes a list deleted.
struct CountedNode : MinNode {
    explicit CountedNode(int v = 0) : value(v) { ++alive; }
    CountedNode(const CountedNode& o) : MinNode(o), value(o.value) { ++alive; }
    CountedNode& operator=(const CountedNode&) = default;
    ~CountedNode() override { --alive; }
    int value;
    static inline int alive = 0;
};

// Values from head to tail, checking the links and count on the way.
std::vector<int> walk(const MinList& list)
{
    std::vector<int> values;
    const MinNode* prev = nullptr;
    for (const MinNode* n = list.head; n; n = n->next) {
        EXPECT_EQ(n->prev, prev);
        values.push_back(static_cast<const CountedNode*>(n)->value);
        prev = n;
    }
    EXPECT_EQ(list.tail, prev);
    EXPECT_EQ(list.count, values.size());
    return values;
}

} // namespace

TEST(MinList, InsertAtHeadMiddleAndTail)
{
    MinList list;
    CountedNode a(1), b(2), c(3), d(4), e(5);
    list.insertAfter(nullptr, &a); // empty list: head and tail
    EXPECT_EQ(list.head, &a);
    EXPECT_EQ(list.tail, &a);
    list.insertAfter(list.tail, &c);
    list.insertAfter(&a, &b);
    EXPECT_EQ(walk(list), (std::vector<int>{1, 2, 3}));

    list.insertAfter(list.tail, &d); // after the tail: new tail
    EXPECT_EQ(list.tail, &d);
    EXPECT_EQ(list.count, 4u);

    list.insertAfter(nullptr, &e); // at the head: tail stays
    EXPECT_EQ(walk(list), (std::vector<int>{5, 1, 2, 3, 4}));
    EXPECT_EQ(list.tail, &d);

    list.insertAfter(&b, nullptr);
    EXPECT_EQ(list.count, 5u);
    while (list.head)
        list.remove(list.head);
}

TEST(MinList, RemoveJoinsNeighboursAndNeverDeletes)
{
    MinList list(true);
    auto* a = new CountedNode(1);
    auto* b = new CountedNode(2);
    auto* c = new CountedNode(3);
    list.insertAfter(nullptr, a);
    list.insertAfter(a, b);
    list.insertAfter(b, c);
    const int before = CountedNode::alive;

    EXPECT_EQ(list.remove(b), b); // middle
    EXPECT_EQ(walk(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(b->prev, nullptr);
    EXPECT_FALSE(list.contains(b));
    EXPECT_TRUE(list.contains(c));

    EXPECT_EQ(list.remove(nullptr), nullptr);
    EXPECT_EQ(list.count, 2u);

    list.remove(c); // tail
    EXPECT_EQ(walk(list), (std::vector<int>{1}));
    list.remove(a); // only node
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(CountedNode::alive, before);

    list.insertAfter(nullptr, c); // a removed node can be linked again
    EXPECT_EQ(walk(list), (std::vector<int>{3}));
    delete a;
    delete b;
}

TEST(MinList, OwningListDeletesLinkedNodesOnly)
{
    const int before = CountedNode::alive;
    auto* kept = new CountedNode(9);
    {
        MinList owning(true);
        for (int i = 0; i < 3; ++i)
            owning.insertAfter(owning.tail, new CountedNode(i));
        owning.insertAfter(owning.tail, kept);
        owning.remove(kept);
        EXPECT_EQ(CountedNode::alive, before + 4);
    }
    EXPECT_EQ(CountedNode::alive, before + 1);

    CountedNode x(1), y(2);
    {
        MinList linking(false);
        linking.insertAfter(nullptr, &x);
        linking.insertAfter(&x, &y);
    }
    EXPECT_EQ(CountedNode::alive, before + 3);
    delete kept;
}

TEST(MinList, CopiedNodeStartsUnlinked)
{
    MinList list;
    CountedNode a(1), b(2);
    list.insertAfter(nullptr, &a);
    list.insertAfter(&a, &b);
    CountedNode copy(a);
    EXPECT_EQ(copy.next, nullptr);
    EXPECT_EQ(copy.prev, nullptr);
    b = copy; // assignment keeps b's own place in the list
    EXPECT_EQ(walk(list), (std::vector<int>{1, 1}));
    list.remove(&a);
    list.remove(&b);
}
