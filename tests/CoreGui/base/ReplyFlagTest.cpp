#include "base/ReplyFlag.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

TEST(ReplyFlag, WaitReturnsOnceTheWorkerReplies)
{
    ReplyFlag flag;
    EXPECT_FALSE(flag.waitFor(0)) << "a time-out of 0 only tests the flag";
    EXPECT_FALSE(flag.waitFor(-5));
    flag.set();
    EXPECT_TRUE(flag.waitFor(0));
    flag.clear();
    EXPECT_FALSE(flag.waitFor(20)) << "a flag never set times out";

    // A worker that replies while the driver waits wakes it well before a
    // long time-out ends.
    std::unique_ptr<QThread> worker(QThread::create([&flag] {
        QThread::msleep(30);
        flag.set();
    }));
    worker->start();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(flag.waitFor(60'000));
    EXPECT_LT(clock.elapsed(), 60'000);
    worker->wait();
}
