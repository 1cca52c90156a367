#include "base/MinList.h"

MinList::~MinList()
{
    if (!owns)
        return;
    while (head)
        delete remove(head);
}

void MinList::insertAfter(MinNode* after, MinNode* node)
{
    if (!node)
        return;
    Q_ASSERT(!node->next && !node->prev && node != head);
    if (after) {
        node->next = after->next;
        if (after->next)
            after->next->prev = node;
        node->prev = after;
        after->next = node;
    } else {
        node->next = head;
        if (head)
            head->prev = node;
        node->prev = nullptr;
        head = node;
    }
    if (after == tail)
        tail = node;
    ++count;
    ++changes;
}

MinNode* MinList::remove(MinNode* node)
{
    if (!node)
        return nullptr;
    // Cheap membership checks: catch removing a node twice or from the wrong list.
    Q_ASSERT(node->prev ? node->prev->next == node : head == node);
    Q_ASSERT(node->next ? node->next->prev == node : tail == node);
    if (node == head)
        head = node->next;
    if (node == tail)
        tail = node->prev;
    if (node->prev)
        node->prev->next = node->next;
    if (node->next)
        node->next->prev = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
    --count;
    ++changes;
    return node;
}

bool MinList::contains(const MinNode* node) const
{
    for (const MinNode* n = head; n; n = n->next) {
        if (n == node)
            return true;
    }
    return false;
}
