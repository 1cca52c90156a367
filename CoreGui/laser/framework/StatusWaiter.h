#pragma once

#include <QMutex>

#include <future>
#include <optional>

// Lets a caller on another thread wait for the controller's next status report.
// At most one promise is pending; every caller armed before the report shares it.
class StatusWaiter
{
public:
    // The future of the pending promise, created when none is pending.
    std::shared_future<bool> arm();
    // Sets the pending promise's value and forgets it; nothing when none is pending.
    void fulfil(bool value);
    // The value when it is set within timeoutMs, else false.
    static bool waitFor(const std::shared_future<bool>& future, int timeoutMs);

private:
    QMutex mutex;
    std::optional<std::promise<bool>> pending;
    std::shared_future<bool> pendingFuture;
};
