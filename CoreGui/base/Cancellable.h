#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

// A shared cancellation word for background work. Copies share one word; any
// holder cancels it, and the work and its callback each look at it before
// doing what is no longer wanted. A handle that holds no word (one moved
// from) reads as cancelled, so work is never delivered on a guess.
//
// Reading and cancelling are safe from any thread.
class Cancellable
{
public:
    Cancellable();

    void cancel() const;
    bool isCancelled() const;

private:
    std::shared_ptr<std::atomic<quint32>> word;
};
