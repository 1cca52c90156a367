#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>

#include <optional>
#include <utility>
#include <vector>

// A bounded ring buffer for many producers and one consumer. A push waits
// while the queue is full; the consumer waits for a used slot with
// acquireUsed (or tries with tryAcquireUsed) and then takes it with pop.
template <typename T>
class MPSCQueue
{
public:
    explicit MPSCQueue(int capacity) : ring(size_t(capacity)), freeSlots(capacity) {}

    int capacity() const { return int(ring.size()); }

    void push(T item)
    {
        QMutexLocker lock(&producerMutex);
        freeSlots.acquire();
        ring[size_t(writeIndex)] = std::move(item);
        writeIndex = (writeIndex + 1) % capacity();
        usedSlots.release();
    }

    void acquireUsed() { usedSlots.acquire(); }
    bool tryAcquireUsed() { return usedSlots.tryAcquire(); }

    // Moves the item at the read index out and frees its slot. The caller has
    // taken one used slot first.
    T pop()
    {
        T item = std::exchange(ring[size_t(readIndex)], T{});
        readIndex = (readIndex + 1) % capacity();
        freeSlots.release();
        return item;
    }

private:
    std::vector<T> ring;
    QMutex producerMutex;
    QSemaphore freeSlots;
    QSemaphore usedSlots{0};
    int writeIndex = 0; // guarded by producerMutex
    int readIndex = 0;  // the consumer's own
};
