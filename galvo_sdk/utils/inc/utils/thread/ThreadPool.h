#pragma once

#include "utils/thread/Thread.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace utils {

// Runs functions on a fixed set of workers in the order they were handed in. The caller learns
// nothing of a task's end or its exception. waitAll stops the pool: the workers run what is
// queued, then end, and are joined; a task pushed afterwards is dropped. The destructor stops
// and joins the workers that are left.
class ThreadPool {
public:
    explicit ThreadPool(size_t workerCount = Thread::hardwareConcurrency());
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void pushTask(std::function<void()>&& task);
    void pushTask(const std::function<void()>& task);
    // A second call raises std::system_error (the workers are joined already), as does a call
    // from a worker of the pool (it cannot join itself).
    void waitAll();
    void joinAll() { waitAll(); }

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace utils
