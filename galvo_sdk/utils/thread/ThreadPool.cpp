#include "utils/thread/ThreadPool.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace utils {

struct ThreadPool::State {
    std::vector<std::thread> workers;
    std::deque<std::function<void()>> queue;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;

    void work()
    {
        for (;;) {
            std::function<void()> entry;
            {
                std::unique_lock guard(lock);
                wake.wait(guard, [&] { return !queue.empty() || stopping; });
                if (queue.empty())
                    return;
                entry = std::move(queue.front());
                queue.pop_front();
            }
            entry();
        }
    }

    void stop()
    {
        {
            std::lock_guard guard(lock);
            stopping = true;
        }
        wake.notify_all();
    }
};

ThreadPool::ThreadPool(size_t workerCount) : state_(std::make_unique<State>())
{
    for (size_t i = 0; i < workerCount; ++i)
        state_->workers.emplace_back([state = state_.get()] { state->work(); });
}

ThreadPool::~ThreadPool()
{
    state_->stop();
    for (std::thread& worker : state_->workers)
        if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
            worker.join();
}

void ThreadPool::pushTask(std::function<void()>&& task)
{
    auto packaged = std::make_shared<std::packaged_task<void()>>(std::move(task));
    {
        std::lock_guard guard(state_->lock);
        if (state_->stopping)
            return;
        state_->queue.emplace_back([packaged] { (*packaged)(); });
    }
    state_->wake.notify_one();
}

void ThreadPool::pushTask(const std::function<void()>& task)
{
    pushTask(std::function<void()>(task));
}

void ThreadPool::waitAll()
{
    state_->stop();
    for (std::thread& worker : state_->workers)
        worker.join();
}

} // namespace utils
