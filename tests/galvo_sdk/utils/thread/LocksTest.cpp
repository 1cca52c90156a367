#include "support/WaitFor.h"
#include "utils/thread/Mutex.h"
#include "utils/thread/SharedMutex.h"
#include "utils/thread/ThreadMaker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using utils::SharedMutex;

namespace {

// Runs the function on another thread and gives its result.
template <typename F>
auto onOtherThread(F f)
{
    return std::async(std::launch::async, f).get();
}

} // namespace

TEST(KitMutex, ARecursiveLockFreesAfterAsManyUnlocks)
{
    utils::Mutex mutex;
    mutex.lock();
    mutex.lock();
    EXPECT_TRUE(mutex.tryLock());
    for (int held = 3; held > 0; --held) {
        EXPECT_FALSE(onOtherThread([&] { return mutex.tryLock(); })) << held << " levels held";
        mutex.unlock();
    }
    EXPECT_TRUE(onOtherThread([&] {
        const bool got = mutex.tryLock();
        if (got)
            mutex.unlock();
        return got;
    }));

    mutex.lock();
    utils::Mutex copy(mutex);
    EXPECT_TRUE(onOtherThread([&] {
        const bool got = copy.tryLock();
        if (got)
            copy.unlock();
        return got;
    })) << "a copy of a locked mutex is free";
    mutex.unlock();
}

TEST(KitSharedMutex, AWaitingWriterKeepsNewReadersOutUntilTheReadersLeave)
{
    SharedMutex lock;
    lock.lockShared();
    EXPECT_TRUE(onOtherThread([&] { return lock.tryLockShared(); }));  // the second reader
    std::atomic<bool> writing{false};
    std::thread writer([&] {
        lock.lock();
        writing = true;
        lock.unlock();
    });
    // The writer announces itself before it waits: from then on no reader is admitted.
    ASSERT_TRUE(kittest::waitFor([&] { return !onOtherThread([&] {
        const bool got = lock.tryLockShared();
        if (got)
            lock.unlockShared();
        return got;
    }); }));
    EXPECT_FALSE(writing);
    lock.unlockShared();
    EXPECT_FALSE(writing) << "one reader is still inside";
    lock.unlockShared();
    writer.join();
    EXPECT_TRUE(writing);
    EXPECT_TRUE(lock.tryLockShared());
    lock.unlockShared();
}

TEST(KitSharedMutex, UpgradingWaitsForNoReaderOnlyWhenTried)
{
    SharedMutex lock;
    lock.lockUpgrade();
    lock.lockShared();  // another reader, on this thread for brevity
    EXPECT_FALSE(lock.tryUnlockUpgradeAndLock());
    EXPECT_FALSE(lock.tryLockUpgrade()) << "the upgrade lock is still held";
    lock.unlockShared();
    EXPECT_TRUE(lock.tryUnlockUpgradeAndLock());
    EXPECT_FALSE(onOtherThread([&] { return lock.tryLockShared(); })) << "the caller is the writer";
    lock.unlockAndLockUpgrade();
    EXPECT_TRUE(onOtherThread([&] {
        const bool got = lock.tryLockShared();
        if (got)
            lock.unlockShared();
        return got;
    }));
    lock.unlockUpgrade();
    EXPECT_TRUE(lock.tryLock());
    lock.unlock();
}

TEST(KitSharedMutex, TheLastReaderHandsTheLockToTheUpgrader)
{
    SharedMutex lock;
    lock.lockShared();
    std::atomic<bool> exclusive{false};
    std::thread upgrader([&] {
        lock.lockUpgrade();
        lock.unlockUpgradeAndLock();
        exclusive = true;
        lock.unlockAndLockShared();
        lock.unlockShared();
    });
    ASSERT_TRUE(kittest::waitFor([&] { return !onOtherThread([&] {
        const bool got = lock.tryLockUpgrade();
        if (got)
            lock.unlockUpgrade();
        return got;
    }); }));
    EXPECT_FALSE(exclusive);
    lock.unlockShared();
    upgrader.join();
    EXPECT_TRUE(exclusive);
    EXPECT_TRUE(lock.tryLock());
    lock.unlock();
}

TEST(KitSharedMutex, ABlockedLockWaitsThroughAStopRequest)
{
    SharedMutex lock;
    lock.lockShared();
    std::atomic<bool> waiting{false}, locked{false};
    utils::ThreadMaker<void> worker([&] {
        waiting = true;
        lock.lock();
        locked = true;
        lock.unlock();
    });
    worker.start();
    ASSERT_TRUE(kittest::waitFor([&] { return waiting.load(); }));
    worker.stop();
    utils::Thread::sleep(20);
    EXPECT_FALSE(locked);
    EXPECT_TRUE(worker.isRunning()) << "the stop request did not end the wait";
    lock.unlockShared();
    EXPECT_TRUE(worker.join());
    EXPECT_TRUE(locked);
}
