#pragma once

#include <memory>

namespace utils {

// A reader/writer lock with an upgradable mode, preferring writers: once a writer waits, no new
// reader or upgrader gets in until a release. The one upgrade holder shares the lock with readers
// and can become the writer (the last reader hands it over straight). Not recursive in any mode.
// The blocking operations are no stop points: a stop request never ends their wait.
// A copy is a new, free lock; a call in the wrong state is a failed assertion.
class SharedMutex {
public:
    SharedMutex();
    SharedMutex(const SharedMutex&);
    SharedMutex(SharedMutex&& other) noexcept;
    SharedMutex& operator=(const SharedMutex&) { return *this; }
    SharedMutex& operator=(SharedMutex&& other) noexcept;
    ~SharedMutex();

    void lock();
    bool tryLock();
    void unlock();

    void lockShared();
    bool tryLockShared();
    void unlockShared();
    // The standard names, for std::shared_lock.
    void lock_shared() { lockShared(); }
    void unlock_shared() { unlockShared(); }

    void lockUpgrade();
    bool tryLockUpgrade();
    void unlockUpgrade();

    void unlockUpgradeAndLock();
    bool tryUnlockUpgradeAndLock();
    void unlockAndLockUpgrade();
    void unlockAndLockShared();
    void unlockUpgradeAndLockShared();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace utils
