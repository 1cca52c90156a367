#include "utils/thread/SharedMutex.h"

#include "utils/thread/StopPointGuards.h"

#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace utils {

struct SharedMutex::State {
    uint32_t uSharedCount = 0;  // the upgrade holder counts as one
    bool bExclusive = false;
    bool bUpgrade = false;
    bool bExclusiveWaitingBlocked = false;  // a writer waits: admit no new reader or upgrader
    std::mutex guard;
    std::condition_variable sharedCond, exclusiveCond, upgradeCond;

    void releaseWaiters()
    {
        exclusiveCond.notify_one();
        sharedCond.notify_all();
    }
    void assertExclusive() const
    {
        assert(bExclusive);
        assert(uSharedCount == 0);
        assert(!bUpgrade);
    }
    void assertUpgrade() const
    {
        assert(!bExclusive);
        assert(bUpgrade);
        assert(uSharedCount > 0);
    }
};

namespace {
using GuardLock = std::unique_lock<std::mutex>;
} // namespace

SharedMutex::SharedMutex() : state_(std::make_unique<State>()) {}
SharedMutex::SharedMutex(const SharedMutex&) : SharedMutex() {}
SharedMutex::SharedMutex(SharedMutex&& other) noexcept = default;
SharedMutex& SharedMutex::operator=(SharedMutex&& other) noexcept = default;
SharedMutex::~SharedMutex() = default;

void SharedMutex::lockShared()
{
    UnstoppableGuard unstoppable;
    GuardLock lock(state_->guard);
    state_->sharedCond.wait(lock, [&] { return !state_->bExclusive && !state_->bExclusiveWaitingBlocked; });
    ++state_->uSharedCount;
}

bool SharedMutex::tryLockShared()
{
    GuardLock lock(state_->guard);
    if (state_->bExclusive || state_->bExclusiveWaitingBlocked)
        return false;
    ++state_->uSharedCount;
    return true;
}

void SharedMutex::unlockShared()
{
    GuardLock lock(state_->guard);
    assert(!state_->bExclusive);
    assert(state_->uSharedCount > 0);
    if (--state_->uSharedCount == 0) {
        if (state_->bUpgrade) {
            state_->bUpgrade = false;
            state_->bExclusive = true;
            state_->upgradeCond.notify_one();
        } else {
            state_->bExclusiveWaitingBlocked = false;
        }
        state_->releaseWaiters();
    }
}

void SharedMutex::lock()
{
    UnstoppableGuard unstoppable;
    GuardLock lock(state_->guard);
    state_->bExclusiveWaitingBlocked = true;
    state_->exclusiveCond.wait(lock, [&] { return state_->uSharedCount == 0 && !state_->bExclusive; });
    state_->bExclusive = true;
}

bool SharedMutex::tryLock()
{
    GuardLock lock(state_->guard);
    if (state_->uSharedCount != 0 || state_->bExclusive)
        return false;
    state_->bExclusive = true;
    return true;
}

void SharedMutex::unlock()
{
    GuardLock lock(state_->guard);
    state_->assertExclusive();
    state_->bExclusive = false;
    state_->bExclusiveWaitingBlocked = false;
    state_->releaseWaiters();
}

void SharedMutex::lockUpgrade()
{
    UnstoppableGuard unstoppable;
    GuardLock lock(state_->guard);
    state_->sharedCond.wait(lock, [&] {
        return !state_->bExclusive && !state_->bExclusiveWaitingBlocked && !state_->bUpgrade;
    });
    ++state_->uSharedCount;
    state_->bUpgrade = true;
}

bool SharedMutex::tryLockUpgrade()
{
    GuardLock lock(state_->guard);
    if (state_->bExclusive || state_->bExclusiveWaitingBlocked || state_->bUpgrade)
        return false;
    ++state_->uSharedCount;
    state_->bUpgrade = true;
    return true;
}

void SharedMutex::unlockUpgrade()
{
    GuardLock lock(state_->guard);
    state_->assertUpgrade();
    state_->bUpgrade = false;
    if (--state_->uSharedCount > 0) {
        state_->sharedCond.notify_all();
    } else {
        state_->bExclusiveWaitingBlocked = false;
        state_->releaseWaiters();
    }
}

void SharedMutex::unlockUpgradeAndLock()
{
    UnstoppableGuard unstoppable;
    GuardLock lock(state_->guard);
    state_->assertUpgrade();
    --state_->uSharedCount;
    // The last reader to leave hands the lock over in unlockShared (bExclusive set for us).
    state_->upgradeCond.wait(lock, [&] { return state_->uSharedCount == 0; });
    state_->bUpgrade = false;
    state_->bExclusive = true;
}

bool SharedMutex::tryUnlockUpgradeAndLock()
{
    GuardLock lock(state_->guard);
    state_->assertUpgrade();
    if (state_->bExclusive || state_->bExclusiveWaitingBlocked || !state_->bUpgrade || state_->uSharedCount != 1)
        return false;
    state_->uSharedCount = 0;
    state_->bExclusive = true;
    state_->bUpgrade = false;
    return true;
}

void SharedMutex::unlockAndLockUpgrade()
{
    GuardLock lock(state_->guard);
    state_->assertExclusive();
    state_->bExclusive = false;
    state_->bUpgrade = true;
    ++state_->uSharedCount;
    state_->bExclusiveWaitingBlocked = false;
    state_->releaseWaiters();
}

void SharedMutex::unlockAndLockShared()
{
    GuardLock lock(state_->guard);
    state_->assertExclusive();
    state_->bExclusive = false;
    ++state_->uSharedCount;
    state_->bExclusiveWaitingBlocked = false;
    state_->releaseWaiters();
}

void SharedMutex::unlockUpgradeAndLockShared()
{
    GuardLock lock(state_->guard);
    state_->assertUpgrade();
    state_->bUpgrade = false;
    state_->bExclusiveWaitingBlocked = false;
    state_->releaseWaiters();
}

} // namespace utils
