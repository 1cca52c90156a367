#include "laser/framework/StatusWaiter.h"

#include <chrono>

std::shared_future<bool> StatusWaiter::arm()
{
    QMutexLocker lock(&mutex);
    if (!pending) {
        pending.emplace();
        pendingFuture = pending->get_future().share();
    }
    return pendingFuture;
}

void StatusWaiter::fulfil(bool value)
{
    QMutexLocker lock(&mutex);
    if (!pending)
        return;
    pending->set_value(value);
    pending.reset();
    pendingFuture = {};
}

bool StatusWaiter::waitFor(const std::shared_future<bool>& future, int timeoutMs)
{
    if (!future.valid())
        return false;
    if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
        return false;
    return future.get();
}
