#include "support/WaitFor.h"
#include "utils/thread/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <vector>

TEST(KitThreadPool, RunsTasksInTheOrderPushedAndNothingAfterWaitAll)
{
    utils::ThreadPool pool(1);
    std::mutex lock;
    std::vector<int> order;
    for (int i = 0; i < 20; ++i)
        pool.pushTask([&, i] {
            std::lock_guard guard(lock);
            order.push_back(i);
        });
    pool.pushTask([] { throw std::runtime_error("kept in the task's discarded result"); });
    pool.waitAll();
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected) << "queued tasks run before the workers end";

    std::atomic<bool> ran{false};
    pool.pushTask([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_THROW(pool.waitAll(), std::system_error) << "the workers are joined already";
}

TEST(KitThreadPool, TasksRunSideBySideAndTheDestructorJoins)
{
    std::atomic<int> inside{0}, most{0};
    {
        utils::ThreadPool pool(3);
        std::atomic<bool> release{false};
        for (int i = 0; i < 3; ++i)
            pool.pushTask([&] {
                // A plain load-then-store could let a late task write a smaller count over 3.
                const int now = ++inside;
                for (int seen = most.load(); seen < now && !most.compare_exchange_weak(seen, now);) {
                }
                kittest::waitFor([&] { return release.load(); });
                --inside;
            });
        EXPECT_TRUE(kittest::waitFor([&] { return most == 3; }));
        release = true;
    }
    EXPECT_EQ(inside, 0);
}
